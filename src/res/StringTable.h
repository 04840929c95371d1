// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvan {

// The text of string resource nId (an IDS_ constant of res/resource.h): English,
// or what the installed translator makes of it; the empty text for an ID the table
// does not hold, so a missing string shows as blank rather than failing. No text is
// a printf format.
std::string LoadString(unsigned nId);

// The text of nId with its fields {1}, {2}, ... replaced by args, in order. What an
// argument brings is never read as a field; a field without an argument stays as it is.
std::string FormatString(unsigned nId, std::initializer_list<std::string_view> args);

// Maps a string resource (its ID and English text) to the text shown. The desktop
// program installs one for the user's language; the command line never does, so its
// messages stay English for scripts.
using StringTranslator = std::function<std::string(unsigned nId, std::string_view strEnglish)>;

// Installs fnTranslate for every later LoadString; an empty one goes back to English.
// Install it at start-up, before the first text is loaded: the table is not locked.
void SetStringTranslator(StringTranslator fnTranslate);

// Calls fnVisit with every ID and English text of the table, in ID order: the tools
// that keep the translations complete read the table through it.
void ForEachString(const std::function<void(unsigned nId, std::string_view strEnglish)>& fnVisit);

} // namespace orvan
