#pragma once

#include <string>

namespace orvan {

// The English text of string resource nId (an IDS_ constant of res/resource.h);
// the empty text for an ID the table does not hold, so a missing string shows as
// blank rather than failing. No text is a printf format.
std::string LoadString(unsigned nId);

} // namespace orvan
