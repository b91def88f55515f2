/*
 * Converts text one character at a time through iconv, so that both public functions can replace
 * what does not convert and cut a full buffer between characters. Each call opens its own
 * Converter and loops: Step puts one character into a small local buffer, which is copied out only
 * when an output size was given. The charset name behind CP_ACP is settled on first use and kept
 * for the life of the process.
 */
#include "platform/win/TextConversion.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr char kUtf16[] = "UTF-16LE";  // WCHAR units in this machine's byte order
static_assert(sizeof(WCHAR) == 2, "UTF-16 code units");

// The character set behind CP_ACP, read once from the environment's locale without changing the
// process's own locale.
const std::string& AnsiCharset()
{
    // Runs once, so a locale variable changed after the first use has no effect. When newlocale
    // fails, UTF-8 stays.
    static const std::string charset = [] {
        std::string name = "UTF-8";
        if (locale_t env = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
            const char* codeset = nl_langinfo_l(CODESET, env);
            // The compared name is glibc's for plain ASCII. The string is copied because codeset
            // need not outlive env, freed next.
            if (codeset && *codeset && std::strcmp(codeset, "ANSI_X3.4-1968") != 0) name = codeset;
            freelocale(env);
        }
        return name;
    }();
    return charset;
}

const char* CharsetOf(UINT codePage) { return codePage == CP_UTF8 ? "UTF-8" : AnsiCharset().c_str(); }

// One iconv conversion descriptor, closed when it goes.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok()) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole character (or fails with errno EILSEQ/EINVAL): consumes from `in`, returns
    // the bytes written to `out`, or -1.
    long Step(const char*& in, size_t& inLeft, char* out, size_t outSize)
    {
        char* inPtr = const_cast<char*>(in);
        char* outPtr = out;
        size_t outLeft = outSize;
        // Feed the smallest prefix that yields output, so that exactly one character is converted.
        for (size_t take = 1; take <= inLeft; ++take) {
            size_t avail = take;
            char* p = inPtr;
            // Back to the initial state before each try, so a shorter prefix that failed leaves
            // nothing behind.
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
            size_t r = iconv(m_cd, &p, &avail, &outPtr, &outLeft);
            // EINVAL means the prefix stops inside a character, so one more byte is tried: for é
            // in UTF-8, C3 alone gives EINVAL and C3 A9 gives one unit. EILSEQ ends the search at
            // once with in and inLeft untouched, so the caller must skip input itself.
            if (r != static_cast<size_t>(-1) || (errno != EINVAL && errno != E2BIG)) {
                if (r == static_cast<size_t>(-1)) return -1;
                const size_t used = take - avail;
                in += used;
                inLeft -= used;
                return static_cast<long>(outPtr - out);
            }
            if (errno == E2BIG) return -1;
            outPtr = out;
            outLeft = outSize;
        }
        errno = EINVAL;
        return -1;
    }

private:
    iconv_t m_cd;
};

size_t InputLength(const char* text, int bytes) { return bytes < 0 ? std::strlen(text) + 1 : static_cast<size_t>(bytes); }
size_t InputLength(const WCHAR* text, int units)
{
    if (units >= 0) return static_cast<size_t>(units);
    size_t n = 0;
    while (text[n]) ++n;
    return n + 1;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int bytes, LPWSTR wide, int wideUnits)
{
    if (!text || bytes == 0 || wideUnits < 0 || (wideUnits > 0 && !wide)) return 0;
    Converter conv(kUtf16, CharsetOf(codePage));
    if (!conv.ok()) return 0;
    const char* in = text;
    size_t inLeft = InputLength(text, bytes);
    size_t written = 0, lastStart = 0;
    bool overflow = false;
    while (inLeft > 0) {
        char buffer[8];
        long got = conv.Step(in, inLeft, buffer, sizeof buffer);
        if (got < 0) {  // an invalid or incomplete sequence: one replacement per byte skipped
            const WCHAR replacement = 0xFFFD;
            std::memcpy(buffer, &replacement, 2);
            got = 2;
            // Step consumed nothing, so without this advance the loop would never end. A counted
            // UTF-8 input ending in E2 82 gives two replacements.
            ++in;
            --inLeft;
        }
        const size_t units = static_cast<size_t>(got) / 2;
        if (wideUnits > 0) {
            if (written + units > static_cast<size_t>(wideUnits)) {
                overflow = true;
                break;
            }
            std::memcpy(wide + written, buffer, units * 2);
        }
        // Start of the newest character, which the overflow branch may have to give up.
        lastStart = written;
        written += units;
    }
    if (overflow) {
        // With room left, the terminator follows the last character; with none, it overwrites that
        // character's start. For "abcd" into 3 units, written is 3 and lastStart 2, so the caller
        // reads "ab".
        if (bytes < 0) wide[written < static_cast<size_t>(wideUnits) ? written : lastStart] = 0;
        return 0;
    }
    return static_cast<int>(written);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideUnits, LPSTR text, int bytes,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (usedDefaultChar) *usedDefaultChar = FALSE;
    if (!wide || wideUnits == 0 || bytes < 0 || (bytes > 0 && !text)) return 0;
    Converter conv(CharsetOf(codePage), kUtf16);
    if (!conv.ok()) return 0;
    const char* in = reinterpret_cast<const char*>(wide);
    size_t inLeft = InputLength(wide, wideUnits) * 2;
    size_t written = 0, lastStart = 0;
    bool overflow = false;
    while (inLeft > 0) {
        char buffer[16];
        long got = conv.Step(in, inLeft, buffer, sizeof buffer);
        if (got < 0) {  // a lone surrogate, or a character the charset lacks: one unit replaced
            const char* fallback = defaultChar ? defaultChar : "?";
            got = static_cast<long>(std::strlen(fallback));
            std::memcpy(buffer, fallback, static_cast<size_t>(got));
            in += 2;
            inLeft -= inLeft >= 2 ? 2 : inLeft;
            if (usedDefaultChar) *usedDefaultChar = TRUE;
        }
        if (bytes > 0) {
            if (written + static_cast<size_t>(got) > static_cast<size_t>(bytes)) {
                overflow = true;
                break;
            }
            std::memcpy(text + written, buffer, static_cast<size_t>(got));
        }
        lastStart = written;
        written += static_cast<size_t>(got);
    }
    if (overflow) {
        // The same cut in bytes: "aé" as UTF-8 into 3 bytes ends with written 3 and lastStart 1,
        // so the zero at index 1 drops é whole and leaves "a". A counted input gets no terminator.
        if (wideUnits < 0) text[written < static_cast<size_t>(bytes) ? written : lastStart] = 0;
        return 0;
    }
    return static_cast<int>(written);
}
