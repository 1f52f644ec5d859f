#pragma once
// 8-bit texts on disk and in device frames are Windows-1250; inside the
// program text is UTF-8. This is the one place that converts between them.
#include <string>
#include <string_view>

namespace vrx {

std::string Cp1250ToUtf8(std::string_view bytes);
// Characters that Windows-1250 cannot hold become '?'.
std::string Utf8ToCp1250(std::string_view utf8);

} // namespace vrx
