/*
 * Checks how the two settings folders follow from the XDG environment variables, by setting or
 * unsetting a variable and comparing the full path returned. Each ScopedEnvironment lives for one
 * loop round, so no case sees another's value.
 */
#include "ScopedEnvironment.h"

#include <VexaPaths.h>

#include <gtest/gtest.h>

namespace
{
const juce::String product = "/Tarnwick Digital/Torvane - Vexa";

struct FolderCase
{
    // nullopt means unset; an empty string is a case of its own, though both lead to the fallback
    // folder.
    std::optional<std::string> variable;
    juce::String expected;
};
}

TEST (VexaPaths, UserFolderFollowsXdgConfigHome)
{
    const ScopedEnvironment home ("HOME", "/home/tester");

    const FolderCase cases[] = {
        { "/tmp/cfg", "/tmp/cfg" + product },
        { std::nullopt, "/home/tester/.config" + product },
        { "", "/home/tester/.config" + product },
        { "relative/cfg", "/home/tester/.config" + product },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironment config ("XDG_CONFIG_HOME", c.variable);
        EXPECT_EQ (VexaPaths::getUserSettingsFolder().getFullPathName(), c.expected) << c.variable.value_or ("<unset>");
    }
}

TEST (VexaPaths, CommonFolderTakesFirstAbsoluteXdgConfigDir)
{
    // A relative entry is skipped, not resolved: "relative:/srv/xdg" gives /srv/xdg.
    const FolderCase cases[] = {
        { "/opt/cfg:/etc/xdg", "/opt/cfg" + product },
        { "relative:/srv/xdg", "/srv/xdg" + product },
        { std::nullopt, "/etc/xdg" + product },
        { "", "/etc/xdg" + product },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironment dirs ("XDG_CONFIG_DIRS", c.variable);
        EXPECT_EQ (VexaPaths::getCommonSettingsFolder().getFullPathName(), c.expected) << c.variable.value_or ("<unset>");
    }
}
