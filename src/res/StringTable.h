#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvan {

// The English text of string resource nId (an IDS_ constant of res/resource.h);
// the empty text for an ID the table does not hold, so a missing string shows as
// blank rather than failing. No text is a printf format.
std::string LoadString(unsigned nId);

// The text of nId with its fields {1}, {2}, ... replaced by args, in order. What an
// argument brings is never read as a field; a field without an argument stays as it is.
std::string FormatString(unsigned nId, std::initializer_list<std::string_view> args);

} // namespace orvan
