/*
 * Parses XML into a juce::XmlElement tree under fixed limits on size, depth, node count and
 * attributes per element. Reader first checks the whole buffer's length, its control characters
 * and strict UTF-8, then walks it once with a single pointer. readDocument handles what surrounds
 * the single root, and readElements reads the root's content without recursion, keeping open
 * elements on an explicit stack and attaching each one's finished children when it closes. A
 * failing step records the first error and its byte offset and returns false, which unwinds every
 * caller; run then drops any partly built tree. parseFile reads a file under the same byte limit
 * and hands its bytes to parse.
 */
#include "core/SafeXml.h"

#include <cstring>
#include <string>
#include <vector>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace safexml
{
namespace
{
/** Length of the UTF-8 sequence at `p` (RFC 3629: no overlong forms, no surrogates, at most
    U+10FFFF), or 0 when it is not valid. */
size_t utf8SequenceLength (const unsigned char* p, const unsigned char* end) noexcept
{
    // ASCII, the zero byte included, counts as one byte here; checkCharacters rejects control
    // bytes before calling this.
    const auto c = p[0];
    if (c < 0x80)
        return 1;

    size_t length = 0;
    // Only the second byte's range depends on the lead, and narrowing it rejects what a plain
    // continuation test lets through. Example: ED A0 80 would encode U+D800, a surrogate, and
    // fails because A0 is above 9F.
    unsigned char low = 0x80, high = 0xbf; // allowed range of the second byte
    // Leads C0 and C1 are left out because they could only start overlong two-byte forms.
    // Continuation bytes and F5..FF used as leads return 0.
    if (c >= 0xc2 && c <= 0xdf)
        length = 2;
    else if (c >= 0xe0 && c <= 0xef)
    {
        length = 3;
        if (c == 0xe0)
            low = 0xa0; // overlong
        else if (c == 0xed)
            high = 0x9f; // surrogates
    }
    else if (c >= 0xf0 && c <= 0xf4)
    {
        length = 4;
        if (c == 0xf0)
            low = 0x90; // overlong
        else if (c == 0xf4)
            high = 0x8f; // above U+10FFFF
    }
    else
        return 0;

    // A sequence cut short by the end of the buffer fails before any byte past the end is read.
    if ((size_t) (end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    return length;
}

bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/** Characters that end a name. */
bool endsName (char c) noexcept
{
    // A name ends at white space, at any of these characters, or at the end of the text, so "a="
    // yields the name "a".
    return isSpace (c) || std::strchr ("=/>\"'<&?", c) != nullptr;
}

// isReferableCharacter limits c to nonzero scalar values up to U+10FFFF, which need 1 to 4 bytes,
// so the buffer fits. write adds no terminator, hence the explicit length.
void appendUtf8 (std::string& out, juce::uint32 c)
{
    char buffer[4];
    const auto n = juce::CharPointer_UTF8 (buffer).getBytesRequiredFor ((juce::juce_wchar) c);
    juce::CharPointer_UTF8 (buffer).write ((juce::juce_wchar) c);
    out.append (buffer, n);
}

// One use per instance: run keeps its position, error and root, so a second call would not start
// over.
class Reader
{
public:
    Reader (const char* text, size_t numBytes, const Limits& l)
        : start (text), p (text), end (text + numBytes), limits (l)
    {
    }

    Result run()
    {
        Result result;
        // An oversized buffer is refused before anything is read, with the offset set to the limit
        // itself.
        if ((size_t) (end - start) > limits.maxBytes)
            fail (Error::tooLarge, start + limits.maxBytes);
        else
            checkCharacters();

        if (error == Error::none)
            readDocument();

        if (error != Error::none)
        {
            result.error = error;
            result.offset = (size_t) (errorAt - start);
        }
        else
            result.root = std::move (root);
        return result;
    }

private:
    /** An open element and its finished children, attached in order when it closes. */
    struct Open
    {
        // Kept apart from its children until the element closes.
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    const char* const start;
    const char* p;
    const char* const end;
    const Limits limits;

    Error error = Error::none;
    const char* errorAt = nullptr;
    // Elements, attributes and kept text nodes all share this one count against maxNodes.
    int nodes = 0;
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;
    // scratch holds one attribute value at a time; pendingText gathers character data until markup
    // ends it.
    std::string scratch, pendingText;

    // Only the first failure is recorded. Returning false lets callers write "return fail (...)"
    // and "ok || fail (...)".
    bool fail (Error e, const char* at)
    {
        if (error == Error::none)
        {
            error = e;
            errorAt = at;
        }
        return false;
    }

    // With maxNodes 2, the first two nodes pass and the third fails.
    bool countNode() { return ++nodes <= limits.maxNodes || fail (Error::tooManyNodes, p); }

    // Tab, line feed and carriage return are the only bytes below 0x20 allowed, so a zero byte
    // fails here. Bytes from 0x7F up are judged only as UTF-8.
    void checkCharacters()
    {
        const auto* u = reinterpret_cast<const unsigned char*> (start);
        const auto* uend = reinterpret_cast<const unsigned char*> (end);
        while (u < uend)
        {
            if (*u < 0x20 && *u != '\t' && *u != '\n' && *u != '\r')
            {
                fail (Error::controlCharacter, reinterpret_cast<const char*> (u));
                return;
            }
            const auto n = utf8SequenceLength (u, uend);
            if (n == 0)
            {
                fail (Error::notUtf8, reinterpret_cast<const char*> (u));
                return;
            }
            u += n;
        }
    }

    // Compares at p without reading past end.
    bool startsWith (const char* s) const noexcept
    {
        const auto n = std::strlen (s);
        return (size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    /** Moves past `terminator`, searching from p; false when the text ends first. */
    bool skipPast (const char* terminator, const char* constructStart)
    {
        const auto n = std::strlen (terminator);
        for (; (size_t) (end - p) >= n; ++p)
            if (*p == terminator[0] && std::memcmp (p, terminator, n) == 0)
            {
                p += n;
                return true;
            }
        // The error points at where the comment, instruction or CDATA section began, not at where
        // the text ran out.
        return fail (Error::unterminated, constructStart);
    }

    bool readName (juce::String& name)
    {
        const auto* nameStart = p;
        while (p < end && ! endsName (*p))
            ++p;
        // Whatever was read, even nothing, goes to isValidXmlName, which decides whether it is
        // badName.
        name = juce::String::fromUTF8 (nameStart, (int) (p - nameStart));
        return juce::XmlElement::isValidXmlName (name) || fail (Error::badName, nameStart);
    }

    /** "<!--...-->" or "<?name ...?>" at p; false on error. */
    bool skipCommentOrInstruction()
    {
        const auto* constructStart = p;
        if (startsWith ("<!--"))
        {
            p += 4;
            return skipPast ("-->", constructStart);
        }

        // The XML declaration "<?xml ...?>" is read as an instruction with target "xml" and
        // skipped like any other.
        p += 2; // "<?"
        juce::String target;
        return readName (target) && skipPast ("?>", constructStart);
    }

    /** Appends the text from p to `stop` to `out`, resolving references; line ends become "\n"
        when `normaliseLineEnds` is set. */
    bool decode (const char* stop, std::string& out, bool normaliseLineEnds)
    {
        // Attribute values are decoded with normaliseLineEnds false and text content with true, so
        // in text "a\r\nb" and "a\rb" both become "a\nb".
        while (p < stop)
        {
            const char c = *p;
            if (c == '&')
            {
                if (! decodeReference (stop, out))
                    return false;
            }
            else if (c == '\r' && normaliseLineEnds)
            {
                out += '\n';
                ++p;
                if (p < stop && *p == '\n')
                    ++p;
            }
            else
            {
                out += c;
                ++p;
            }
        }
        return true;
    }

    bool decodeReference (const char* stop, std::string& out)
    {
        const auto* refStart = p++;
        // The ';' is searched for only up to stop, so a reference cannot reach past an attribute's
        // closing quote or the next '<'.
        const auto* semicolon = static_cast<const char*> (std::memchr (p, ';', (size_t) (stop - p)));
        if (semicolon == nullptr)
            return fail (Error::badReference, refStart);

        const auto body = std::string (p, (size_t) (semicolon - p));
        p = semicolon + 1;

        static const std::pair<const char*, char> named[] = {
            { "lt", '<' }, { "gt", '>' }, { "amp", '&' }, { "quot", '"' }, { "apos", '\'' },
        };
        for (const auto& [entity, character] : named)
            if (body == entity)
            {
                out += character;
                return true;
            }

        // Otherwise it must be a character reference: "#" then decimal digits, or "#x" then hex
        // digits. An upper-case "X" is not taken as hex, so "&#X41;" fails on the "X".
        if (body.size() < 2 || body[0] != '#')
            return fail (Error::badReference, refStart);

        const bool hex = body[1] == 'x';
        const auto digits = body.substr (hex ? 2 : 1);
        if (digits.empty())
            return fail (Error::badReference, refStart);

        juce::uint32 value = 0;
        for (const char d : digits)
        {
            int digit = -1;
            if (d >= '0' && d <= '9')
                digit = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                digit = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                digit = d - 'A' + 10;
            if (digit < 0)
                return fail (Error::badReference, refStart);

            // Checking after every digit keeps value at most 0x10FFFF before the next multiply, so
            // the uint32 never overflows. For example, "&#x41;" gives 65, which is 'A'.
            value = value * (hex ? 16u : 10u) + (juce::uint32) digit;
            if (value > 0x10ffff)
                return fail (Error::badReference, refStart);
        }

        // juce::XmlElement writes every character outside printable ASCII as a reference, control
        // characters included; only what no string can hold is refused.
        if (! isReferableCharacter (value))
            return fail (Error::badReference, refStart);

        appendUtf8 (out, value);
        return true;
    }

    /** A start tag at p ("<name"); on success `element` holds it and `selfClosing` tells whether
        it ended with "/>". */
    bool readStartTag (std::unique_ptr<juce::XmlElement>& element, bool& selfClosing)
    {
        // p moves past '<'. The element is counted before its attributes and is freed with the
        // caller's pointer if a later step fails.
        const auto* tagStart = p++;
        juce::String name;
        if (! readName (name) || ! countNode())
            return false;
        element = std::make_unique<juce::XmlElement> (name);

        // Each pass ends the tag at '>' or "/>", or reads one attribute, which white space must
        // precede: in <a b="1"c="2"> the 'c' fails as badTag.
        for (;;)
        {
            const auto* beforeSpace = p;
            skipSpace();
            if (p == end)
                return fail (Error::unterminated, tagStart);

            if (*p == '>')
            {
                ++p;
                selfClosing = false;
                return true;
            }
            if (*p == '/')
            {
                if (end - p < 2 || p[1] != '>')
                    return fail (Error::badTag, p);
                p += 2;
                selfClosing = true;
                return true;
            }
            if (p == beforeSpace)
                return fail (Error::badTag, p); // attributes are separated by white space

            if (! readAttribute (*element))
                return false;
        }
    }

    bool readAttribute (juce::XmlElement& element)
    {
        const auto* attributeStart = p;
        juce::String name;
        if (! readName (name))
            return false;

        skipSpace();
        // White space is allowed on both sides of '=', and the value must be quoted.
        if (p == end || *p != '=')
            return fail (Error::badAttribute, attributeStart);
        ++p;
        skipSpace();
        if (p == end || (*p != '"' && *p != '\''))
            return fail (Error::badAttribute, attributeStart);

        const char quote = *p++;
        // The value ends at the first matching quote, so it can hold the other quote character but
        // its own only as a reference.
        const auto* close = static_cast<const char*> (std::memchr (p, quote, (size_t) (end - p)));
        if (close == nullptr)
            return fail (Error::unterminated, attributeStart);

        scratch.clear();
        if (! decode (close, scratch, false))
            return false;
        p = close + 1;

        // A repeated name fails before the per-element limit is checked. Going over
        // maxAttributesPerElement is reported as tooManyNodes, and each attribute also counts as a
        // node.
        if (element.hasAttribute (name))
            return fail (Error::duplicateAttribute, attributeStart);
        if (element.getNumAttributes() >= limits.maxAttributesPerElement)
            return fail (Error::tooManyNodes, attributeStart);
        if (! countNode())
            return false;
        element.setAttribute (juce::Identifier (name),
                              juce::String::fromUTF8 (scratch.data(), (int) scratch.size()));
        return true;
    }

    bool addText (const std::string& text, bool keepWhiteSpace)
    {
        // Text made only of white space is dropped unless it came from CDATA, so indentation
        // between elements creates no nodes.
        if (! keepWhiteSpace && text.find_first_not_of (" \t\r\n") == std::string::npos)
            return true;
        if (! countNode())
            return false;
        // The text goes to the innermost open element; callers add text only while one is open.
        open.back().children.emplace_back (
            juce::XmlElement::createTextElement (juce::String::fromUTF8 (text.data(), (int) text.size())));
        return true;
    }

    /** A finished element goes to its parent, or becomes the root. */
    void finish (std::unique_ptr<juce::XmlElement> element)
    {
        // With nothing open, the element just finished is the root.
        if (open.empty())
            root = std::move (element);
        else
            open.back().children.push_back (std::move (element));
    }

    bool push (std::unique_ptr<juce::XmlElement> element, const char* tagStart)
    {
        // Depth counts open elements only. With maxDepth 1, <a><b/></a> is accepted because a
        // self-closing child is never pushed, while <a><b></b></a> fails as tooDeep.
        if ((int) open.size() >= limits.maxDepth)
            return fail (Error::tooDeep, tagStart);
        open.push_back ({ std::move (element), {} });
        return true;
    }

    bool closeElement()
    {
        const auto* tagStart = p;
        p += 2; // "</"
        juce::String name;
        if (! readName (name))
            return false;
        skipSpace();
        // White space is allowed before the '>', so "</b >" closes "b".
        if (p == end || *p != '>')
            return fail (Error::badTag, tagStart);
        ++p;

        if (name != open.back().element->getTagName())
            return fail (Error::mismatchedEndTag, tagStart);

        // Prepending from the back keeps the order and stays linear (appending walks the list).
        auto closed = std::move (open.back());
        open.pop_back();
        for (auto child = closed.children.rbegin(); child != closed.children.rend(); ++child)
            closed.element->prependChildElement (child->release());
        finish (std::move (closed.element));
        return true;
    }

    /** The root element and everything inside it, without recursion. */
    bool readElements()
    {
        const auto* tagStart = p;
        std::unique_ptr<juce::XmlElement> element;
        bool selfClosing = false;
        if (! readStartTag (element, selfClosing))
            return false;
        // A self-closing root finishes at once, and the loop below never runs.
        if (selfClosing)
        {
            finish (std::move (element));
            return true;
        }
        if (! push (std::move (element), tagStart))
            return false;

        while (! open.empty())
        {
            // Running out of text while elements are still open is reported at the very end.
            if (p == end)
                return fail (Error::unterminated, end);

            tagStart = p;
            if (*p != '<')
            {
                // Text runs on across comments and instructions, as juce::XmlDocument reads it.
                const auto* lt = static_cast<const char*> (std::memchr (p, '<', (size_t) (end - p)));
                // Without a further '<' the text runs to the end, and the next pass fails as
                // unterminated.
                if (! decode (lt != nullptr ? lt : end, pendingText, true))
                    return false;
                continue;
            }

            // Any markup other than a comment or instruction ends the gathered text, which is
            // added first as one node.
            if (! startsWith ("<!--") && ! startsWith ("<?"))
            {
                if (! addText (pendingText, false))
                    return false;
                pendingText.clear();
            }

            if (startsWith ("<![CDATA["))
            {
                p += 9;
                const auto* contentStart = p;
                if (! skipPast ("]]>", tagStart))
                    return false;
                // CDATA content, without its "]]>", becomes a text node of its own, with white
                // space kept and no reference decoding or line-end change.
                if (! addText (std::string (contentStart, (size_t) (p - 3 - contentStart)), true))
                    return false;
            }
            else if (startsWith ("<!--") || startsWith ("<?"))
            {
                if (! skipCommentOrInstruction())
                    return false;
            }
            else if (startsWith ("<!"))
                return fail (Error::declaration, tagStart);
            else if (startsWith ("</"))
            {
                if (! closeElement())
                    return false;
            }
            else
            {
                // The same element and selfClosing variables are reused for each nested start tag.
                if (! readStartTag (element, selfClosing))
                    return false;
                if (selfClosing)
                    finish (std::move (element));
                else if (! push (std::move (element), tagStart))
                    return false;
            }
        }
        // Reached when the root closes; whatever follows the root is left to readDocument.
        return true;
    }

    void readDocument()
    {
        // A UTF-8 byte order mark is skipped, but error offsets still count its three bytes.
        if (startsWith ("\xef\xbb\xbf"))
            p += 3;

        for (;;)
        {
            skipSpace();
            if (p == end)
            {
                if (root == nullptr)
                    fail (Error::noRoot, p);
                return;
            }

            // Outside the root only white space, comments and instructions may appear; text fails
            // here, and a second element fails below.
            if (*p != '<')
            {
                fail (Error::contentOutsideRoot, p);
                return;
            }

            if (startsWith ("<!--") || startsWith ("<?"))
            {
                if (! skipCommentOrInstruction())
                    return;
            }
            else if (startsWith ("<!"))
            {
                // This also catches a DOCTYPE and a CDATA section outside the root.
                fail (Error::declaration, p);
                return;
            }
            else if (root != nullptr)
            {
                fail (Error::contentOutsideRoot, p);
                return;
            }
            else if (! readElements())
                return;
        }
    }
};
} // namespace

// Zero, surrogates and values past U+10FFFF are refused; everything else may be referenced,
// controls included.
bool isReferableCharacter (juce::uint32 c) noexcept
{
    return c != 0 && ! (c >= 0xd800 && c <= 0xdfff) && c <= 0x10ffff;
}

// Fixed English text for each Error; the final return covers values outside the enumerators.
const char* describe (Error error) noexcept
{
    switch (error)
    {
    case Error::none:
        return "no error";
    case Error::unreadableFile:
        return "the file cannot be read";
    case Error::notAPlainFile:
        return "not a regular file";
    case Error::tooLarge:
        return "the document is too large";
    case Error::notUtf8:
        return "the text is not valid UTF-8";
    case Error::controlCharacter:
        return "the text holds a control character";
    case Error::noRoot:
        return "there is no root element";
    case Error::contentOutsideRoot:
        return "content outside the root element";
    case Error::declaration:
        return "DOCTYPE and other declarations are not allowed";
    case Error::unterminated:
        return "a tag, attribute, comment, CDATA section or element is not closed";
    case Error::badName:
        return "an element or attribute name is not valid";
    case Error::badTag:
        return "a tag is malformed";
    case Error::badAttribute:
        return "an attribute is malformed (values must be quoted)";
    case Error::duplicateAttribute:
        return "an attribute appears twice in one element";
    case Error::badReference:
        return "an unknown entity or an invalid character reference";
    case Error::mismatchedEndTag:
        return "an end tag does not match its start tag";
    case Error::tooDeep:
        return "elements are nested too deeply";
    case Error::tooManyNodes:
        return "the document has too many elements or attributes";
    }
    return "unknown error";
}

Result parse (const char* text, size_t numBytes, const Limits& limits)
{
    // A null pointer reads as empty text, which fails as noRoot at offset 0.
    if (text == nullptr)
        numBytes = 0;
    return Reader (text != nullptr ? text : "", numBytes, limits).run();
}

Result parseFile (const juce::File& file, const Limits& limits)
{
    // File problems are reported through the same Result type before any parsing starts.
    Result failed;
    std::vector<char> bytes;

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // Opened without blocking (a FIFO would wait for a writer) and checked on the open descriptor,
    // so the file cannot be swapped between the check and the read.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // A path that cannot be opened, a missing one included, gives unreadableFile.
    if (fd < 0)
    {
        failed.error = Error::unreadableFile;
        return failed;
    }

    struct stat info;
    // Directories, FIFOs and devices fail as notAPlainFile, judged on the descriptor already
    // opened.
    if (fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        failed.error = Error::notAPlainFile;
    else if ((juce::uint64) info.st_size > limits.maxBytes)
        failed.error = Error::tooLarge;
    else
    {
        // One byte more than allowed shows a file that grew since.
        bytes.resize ((size_t) info.st_size + 1);
        size_t got = 0;
        // Reads until the buffer is full or the file ends. An interrupted read is retried, and any
        // other error stops with unreadableFile.
        while (got < bytes.size())
        {
            const auto n = ::read (fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                failed.error = Error::unreadableFile;
                break;
            }
            if (n == 0)
                break;
            got += (size_t) n;
        }
        // The limit is checked again against the bytes actually read.
        if (got > limits.maxBytes)
            failed.error = Error::tooLarge;
        bytes.resize (got);
    }
    ::close (fd);
#else
    // On other platforms the path is checked first and then opened separately.
    if (! file.existsAsFile())
        failed.error = Error::notAPlainFile;
    else if ((juce::uint64) file.getSize() > limits.maxBytes)
        failed.error = Error::tooLarge;
    else if (juce::FileInputStream in (file); ! in.openedOk())
        failed.error = Error::unreadableFile;
    else
    {
        // At most maxBytes + 1 bytes are read. A negative count from read leaves the buffer empty,
        // and one byte past the limit means the file is too large.
        bytes.resize (limits.maxBytes + 1);
        bytes.resize ((size_t) std::max (0, in.read (bytes.data(), (int) bytes.size())));
        if (bytes.size() > limits.maxBytes)
            failed.error = Error::tooLarge;
    }
#endif

    if (failed.error != Error::none)
        return failed;
    // Only bytes that passed every check reach the parser.
    return parse (bytes.data(), bytes.size(), limits);
}
} // namespace safexml
