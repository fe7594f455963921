#pragma once

#include "HelpBook.h"

// The configurator's help: one HTML page per help context.
namespace HelpTopics {

constexpr int Contents = THelpBook::Contents;

// The pages of the main window's contexts, Port (2) to ZIZ (9), and the
// contents page for every other context.
const THelpBook& Book();

} // namespace HelpTopics
