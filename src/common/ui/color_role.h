#pragma once

namespace rwd {

// Semantic colours of the dark theme. Widgets ask for a role, never for a colour;
// Qt-free logic names the role a text should be shown in.
enum class ColorRole { None, Primary, Secondary, Success, Info, Warning, Danger, Light };

}  // namespace rwd
