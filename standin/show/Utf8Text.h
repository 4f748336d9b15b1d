// Whether a show's text is UTF-8: names are compared byte for byte, so a
// show saved in a code page (Windows-1252) never matches a name typed as
// UTF-8, and the reader says so.
#pragma once

#include <string_view>

namespace standin {

// Whether text is well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form, surrogate or value past U+10FFFF.
bool IsUtf8(std::string_view text);

}  // namespace standin
