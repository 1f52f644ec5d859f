#pragma once
// Creation of the program's windows. Every window exists from start-up to
// the end of the program and is reached through its form variable; windows
// are shown and hidden, never created later.
#include <string>
#include <vector>

namespace vrx {

// Creates every window in its fixed order; the first is the main window.
// Creation handlers run in this order, so a window created before the
// language window finds no language loaded yet.
void CreateForms();
// Destroys the windows in the reverse order and sets their form variables to
// null.
void DestroyForms();
// The form variables' names in the order the windows were created.
const std::vector<std::string>& FormCreationOrder();

} // namespace vrx
