/*
 * Joins the site address and a query, checks the result and passes it to a replaceable launcher.
 * An empty site address yields an empty URL, which open turns into a false return.
 */
#include "WebsiteLink.h"

#include "WebsiteNews.h"

std::function<void (const juce::URL&)> WebsiteLink::launcher = [] (const juce::URL& url)
{ url.launchInDefaultBrowser(); };

juce::URL WebsiteLink::makeUrl (const juce::String& query)
{
    const auto site = WebsiteNews::getWebsiteUrl();
    return site.isEmpty() ? juce::URL() : juce::URL (site + query);
}

bool WebsiteLink::isSafeToLaunch (const juce::String& address)
{
    if (! (address.startsWithIgnoreCase ("http://") || address.startsWithIgnoreCase ("https://")))
        return false;

    for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        // The first comparison covers the blank and the control characters below it; 0x7f is the
        // one control character above the printable ASCII range.
        if (c <= ' ' || c == 0x7f || c == '"' || c == '\\' || c == '$' || c == '`')
            return false;
    }

    return true;
}

bool WebsiteLink::open (const juce::String& query)
{
    const auto url = makeUrl (query);
    // Passing true includes the query parameters, so the check below covers the query as well as
    // the site.
    const auto address = url.toString (true);

    if (address.isEmpty() || ! isSafeToLaunch (address) || launcher == nullptr)
        return false;

    launcher (url);
    return true;
}

juce::String WebsiteLink::displayName()
{
    const auto site = WebsiteNews::getWebsiteUrl();
    return site.isEmpty() ? juce::String() : juce::URL (site).getDomain();
}
