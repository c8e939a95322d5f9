/*
 * Composes the per-user and shared settings folder paths from the XDG variables, each with a fixed
 * fallback, and puts the same two-level product folder under whichever root is chosen.
 */
#include "VexaPaths.h"

namespace
{
juce::File productFolderIn (const juce::File& configRoot)
{
    return configRoot.getChildFile ("Tarnwick Digital").getChildFile ("Torvane - Vexa");
}
}

namespace VexaPaths
{
juce::File getUserSettingsFolder()
{
    // Relative values are to be ignored, as the XDG base-directory rules say.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (juce::File::isAbsolutePath (configHome))
        return productFolderIn (juce::File (configHome));

    return productFolderIn (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config"));
}

juce::File getCommonSettingsFolder()
{
    const auto dirs = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_DIRS", {}), ":", {});

    // Empty and relative entries are skipped, so "etc:/opt/xdg" gives /opt/xdg as the root.
    for (const auto& dir : dirs)
        if (juce::File::isAbsolutePath (dir))
            return productFolderIn (juce::File (dir));

    return productFolderIn (juce::File ("/etc/xdg"));
}
}
