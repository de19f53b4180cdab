#include "calendar/LinkFinder.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Characters that never belong to a link: they end the run of text examined.
// ASCII is looked up in a table, since every character of the text passes here.
constexpr std::array<bool, 128> kAsciiBreaks = [] {
    std::array<bool, 128> breaks{};
    for (int c = 0; c <= 0x20; ++c) breaks[size_t(c)] = true;
    for (const char c : {'<', '>', '"', '`', '{', '}', '|', '\\', '^', '\x7f'}) breaks[size_t(c)] = true;
    return breaks;
}();

bool endsRunWide(char16_t u) {
    switch (u) {
    case 0x00ab:  // « »
    case 0x00bb:
    case 0x201c:  // “ ”
    case 0x201d: return true;
    default: return QChar::isSpace(u);
    }
}

inline bool endsRun(char16_t u) { return u < 0x80 ? kAsciiBreaks[u] : endsRunWide(u); }

bool isSchemeChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' ||
           u == u'.';
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// The end of [begin, end) without the punctuation that closes a sentence or a
// bracket opened before the link.
qsizetype trimmedEnd(QStringView text, qsizetype begin, qsizetype end) {
    int parens = 0;
    int brackets = 0;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = text[i].unicode();
        parens += u == u'(' ? 1 : u == u')' ? -1 : 0;
        brackets += u == u'[' ? 1 : u == u']' ? -1 : 0;
    }
    while (end > begin) {
        const char16_t u = text[end - 1].unicode();
        if (u == u'.' || u == u',' || u == u';' || u == u':' || u == u'!' || u == u'?' || u == u'\'' || u == u'*' ||
            u == 0x2019 || u == 0x2018) {
            --end;
        } else if (u == u')' && parens < 0) {
            ++parens;
            --end;
        } else if (u == u']' && brackets < 0) {
            ++brackets;
            --end;
        } else {
            break;
        }
    }
    return end;
}

// Whether [begin, end) starts with a web host: at least two dot-separated
// labels of letters, digits and hyphens, the last one letters only (a
// top-level domain), followed by nothing or a port, path, query or fragment.
bool startsWithHost(QStringView text, qsizetype begin, qsizetype end) {
    int labels = 0;
    qsizetype labelStart = begin;
    bool lastAllLetters = true;
    qsizetype i = begin;
    for (; i <= end; ++i) {
        const QChar c = i < end ? text[i] : QChar(u'/');
        const char16_t u = c.unicode();
        if (u == u'.' || u == u'/' || u == u'?' || u == u'#' || u == u':') {
            const qsizetype length = i - labelStart;
            if (length == 0 || text[labelStart] == u'-' || text[i - 1] == u'-') return false;
            ++labels;
            if (u != u'.') break;
            labelStart = i + 1;
            lastAllLetters = true;
        } else if (u == u'@') {
            return false;  // a mail address, not a web address
        } else if (c.isLetterOrNumber() || u == u'-') {
            if (!c.isLetter()) lastAllLetters = false;
        } else {
            return false;
        }
    }
    return labels >= 2 && lastAllLetters && i - labelStart >= 2;
}

// The link in one run of text [begin, end), if any.
std::optional<LinkFinder::Link> linkIn(QStringView text, qsizetype begin, qsizetype end) {
    // An absolute link: the first "://" with a scheme right before it.
    for (qsizetype p = begin; p + 2 < end; ++p) {
        if (text[p] != u':' || text[p + 1] != u'/' || text[p + 2] != u'/') continue;
        qsizetype s = p;
        while (s > begin && isSchemeChar(text[s - 1])) --s;
        while (s < p && !isAsciiLetter(text[s])) ++s;
        if (s == p) return std::nullopt;
        const qsizetype e = trimmedEnd(text, s, end);
        return LinkFinder::Link{text.sliced(s, e - s), false};
    }
    // A bare web address, read as http.
    while (begin < end && !text[begin].isLetterOrNumber()) ++begin;
    const qsizetype e = trimmedEnd(text, begin, end);
    if (e <= begin || !startsWithHost(text, begin, e)) return std::nullopt;
    return LinkFinder::Link{text.sliced(begin, e - begin), true};
}

// The end of the host that starts at `from`: before a port, path, query or fragment.
qsizetype hostEnd(QStringView text, qsizetype from) {
    if (from < text.size() && text[from] == u'[') {  // an IPv6 literal
        const qsizetype close = text.indexOf(u']', from);
        return close < 0 ? text.size() : close + 1;
    }
    qsizetype i = from;
    while (i < text.size() && text[i] != u'/' && text[i] != u'?' && text[i] != u'#' && text[i] != u':') ++i;
    return i;
}

}  // namespace

QStringView LinkFinder::Link::scheme() const { return bare ? QStringView(u"http") : text.first(text.indexOf(u':')); }

QStringView LinkFinder::Link::host() const {
    qsizetype from = bare ? 0 : text.indexOf(u':') + 3;
    // The authority ends at the path, query or fragment; the host follows any user name.
    qsizetype authorityEnd = from;
    while (authorityEnd < text.size() && text[authorityEnd] != u'/' && text[authorityEnd] != u'?' &&
           text[authorityEnd] != u'#')
        ++authorityEnd;
    const qsizetype at = text.first(authorityEnd).lastIndexOf(u'@');
    if (at >= from) from = at + 1;
    return text.sliced(from, std::min(hostEnd(text, from), authorityEnd) - from);
}

QUrl LinkFinder::Link::url() const {
    QUrl url(bare ? QStringLiteral("http://") + text.toString() : text.toString());
    if (!url.isValid() || (bare && url.host().isEmpty())) return {};
    return url;
}

void LinkFinder::scan(QStringView text, const std::function<bool(const Link&)>& visit) {
    const char16_t* const data = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && endsRun(data[i])) ++i;
        const qsizetype begin = i;
        // A link has a ":" (its scheme) or a "." (a bare host); most words have neither.
        bool mayLink = false;
        for (; i < n; ++i) {
            const char16_t u = data[i];
            if (endsRun(u)) break;
            mayLink |= u == u':' || u == u'.';
        }
        if (!mayLink) continue;
        if (const auto link = linkIn(text, begin, i); link && !visit(*link)) return;
    }
}

QList<QUrl> LinkFinder::find(QStringView text) {
    QList<QUrl> links;
    scan(text, [&links](const Link& link) {
        if (QUrl url = link.url(); !url.isEmpty()) links.append(std::move(url));
        return true;
    });
    return links;
}
