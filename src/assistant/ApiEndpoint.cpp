/*
 * Decides which URL the assistant posts to and whether that URL may be used. resolve takes the
 * first non-empty source: the environment variable, then the settings value. It passes that source
 * through check; only the built-in default skips check. check trims the text and requires an http
 * or https scheme. It rejects spaces, control characters, backslashes and user info, and validates
 * an optional port and the host. Plain http is allowed only to a loopback host. A refusal comes
 * back as an empty url with a message meant for the user.
 */
#include "assistant/ApiEndpoint.h"

#include <cstdlib>

namespace apiendpoint
{
namespace
{
Endpoint refuse (const juce::String& why)
{
    return { {}, why };
}

// Compares the host exactly as written in the authority, so an IPv6 loopback must keep its
// brackets, and other spellings of these addresses do not count as loopback.
bool isLoopbackHost (const juce::String& host)
{
    return host == "127.0.0.1" || host == "[::1]" || host.equalsIgnoreCase ("localhost");
}

/** Host names and addresses: letters, digits, dots and hyphens, or a bracketed IPv6 address. */
bool isValidHost (const juce::String& host)
{
    if (host.isEmpty())
        return false;
    // A bracketed host needs at least one character inside, made only of hex digits, colons and
    // dots, so "[]" is refused.
    if (host.startsWithChar ('['))
        return host.endsWithChar (']') && host.length() > 2 &&
               host.substring (1, host.length() - 1).containsOnly ("0123456789abcdefABCDEF:.");
    return host.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") &&
           ! host.startsWithChar ('.') && ! host.startsWithChar ('-');
}
} // namespace

Endpoint check (const juce::String& url)
{
    const auto text = url.trim();
    const auto schemeEnd = text.indexOf ("://");
    // schemeEnd > 0 requires something before "://"; an address starting with "://", or lacking
    // it, gets an empty scheme and is refused just below.
    const auto scheme = schemeEnd > 0 ? text.substring (0, schemeEnd).toLowerCase() : juce::String();

    if (scheme != "https" && scheme != "http")
        return refuse ("The assistant's address \"" + text + "\" is not a web address (https://...).");

    // Nothing in the address may be read as something else: no spaces, controls or user info.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Every code point up to and including space is refused, so a tab, newline or space
        // anywhere in the URL fails it.
        if (c <= ' ' || c == 0x7f || c == '\\')
            return refuse ("The assistant's address contains characters that are not allowed.");
    }

    const auto rest = text.substring (schemeEnd + 3);
    // The authority ends at the first "/", "?" or "#", so an "@" in the path or query is not taken
    // for user info.
    const auto authority = rest.upToFirstOccurrenceOf ("/", false, false)
                               .upToFirstOccurrenceOf ("?", false, false)
                               .upToFirstOccurrenceOf ("#", false, false);
    if (authority.containsChar ('@'))
        return refuse ("The assistant's address must not contain a user name or password.");

    auto host = authority;
    juce::String port;
    const auto portColon = authority.lastIndexOfChar (':');
    if (portColon >= 0 && portColon > authority.lastIndexOfChar (']'))
    {
        host = authority.substring (0, portColon);
        port = authority.substring (portColon + 1);
        // The port must be one to five digits in 1..65535; "host:", "host:0" and "host:65536" are
        // all refused.
        if (port.isEmpty() || ! port.containsOnly ("0123456789") || port.length() > 5 ||
            port.getIntValue() < 1 || port.getIntValue() > 65535)
            return refuse ("The assistant's address has an invalid port.");
    }

    if (! isValidHost (host))
        return refuse ("The assistant's address \"" + text + "\" has no valid host name.");

    if (scheme == "http" && ! isLoopbackHost (host))
        return refuse ("The assistant's address must use https:// (plain http:// is allowed only for "
                       "127.0.0.1, ::1 or localhost), so your API key is never sent unencrypted.");

    return { text, {} };
}

Endpoint resolve (const juce::String& settingsValue)
{
    // An empty variable counts as unset; a set one wins even when check refuses it, and that
    // refusal is returned without falling back to the settings value.
    if (const char* fromEnvironment = std::getenv (environmentVariable);
        fromEnvironment != nullptr && *fromEnvironment != 0)
        return check (juce::String::fromUTF8 (fromEnvironment));

    if (settingsValue.trim().isNotEmpty())
        return check (settingsValue);

    // The default URL is returned as is, without going through check.
    return { defaultUrl, {} };
}
} // namespace apiendpoint
