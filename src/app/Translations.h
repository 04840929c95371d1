// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvan {

// Loads the translations for the user's language (the system locale): Qt's own texts
// (standard buttons, file dialogs) and the program's, embedded under :/i18n, and shows
// the string table's texts through them too. English needs none. Called once, after
// the application object is made and before the first window or text.
void InstallTranslations();

} // namespace orvan
