#pragma once

#include <juce_core/juce_core.h>

/** Where the application keeps its per-user files.

    Both the standalone settings file and the maker settings file "Settings.xml" live in the same
    folder, so everything that needs it asks here.
*/
namespace VexaPaths
{
/** $XDG_CONFIG_HOME (or ~/.config when unset, empty or relative) / "Tarnwick Digital" / "Torvane - Vexa".
    The folder is not created here.
*/
juce::File getUserSettingsFolder();

/** The read-only folder shared by all users: the first absolute entry of $XDG_CONFIG_DIRS
    (else /etc/xdg) / "Tarnwick Digital" / "Torvane - Vexa". Used as the fallback for reading
    the standalone settings.
*/
juce::File getCommonSettingsFolder();
}
