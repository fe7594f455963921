#pragma once

#include <QString>

// The configurator's help: one HTML page per help context.
namespace HelpTopics {

constexpr int Contents = 1000;

// The page of a help context, such as "traps.html"; the contents page for a
// context without a page of its own.
QString PageFor(int context);
// "help/configurator" beside the program in a build tree,
// share/zentrel/help/configurator when installed.
QString Directory();

} // namespace HelpTopics
