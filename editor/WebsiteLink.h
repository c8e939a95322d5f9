#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Opens the maker's web site with a campaign query in the user's browser.

    The address is WebsiteNews::getWebsiteUrl() followed by the query. JUCE's Linux launcher
    hands the address to /bin/sh inside double quotes, so an address that carries a character the
    shell would still interpret there (or that is not plain http or https) is not opened at all.
*/
class WebsiteLink
{
public:
    static constexpr const char* aboutQuery = "?utm_source=App&utm_medium=window&utm_campaign=about&utm_id=TorvaneVexa";
    static constexpr const char* productsQuery = "?utm_source=App&utm_medium=menu&utm_campaign=seeOurProducts&utm_id=TorvaneVexa";

    /** Builds the address and, when it is not empty and safe to launch, opens it through launcher.
        Returns whether the launcher was called. */
    static bool open (const juce::String& query);

    /** The whole address for a query; empty when the site address is empty. */
    static juce::URL makeUrl (const juce::String& query);

    /** http or https, and no blank, control character, quote, backslash, dollar or backtick. */
    static bool isSafeToLaunch (const juce::String& address);

    /** The site's host name as the about window shows it ("www.example.com"); empty without a site. */
    static juce::String displayName();

    /** What opens an address; JUCE's default-browser launcher unless a test replaces it. */
    static std::function<void (const juce::URL&)> launcher;
};
