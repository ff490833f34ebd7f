/*
 * Recognizes header field names in raw letter bytes, without regard to case. FieldName cuts the
 * name out of a line, and the other functions judge a name: whether mail programs write it,
 * whether a cut-off line could be the start of such a name, and whether a header holds it once.
 * The fixed tables below feed them, either directly or through CNames, which is built on first use
 * and then only read. Names travel as views, so the caller's bytes must outlive any result it
 * keeps.
 */
#include "platform/mailmodule/LetterFieldNames.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The name must be longer than the prefix: "X-Mailer" begins with "X-", but a bare "X-" does not
// count.
bool BeginsWith(QByteArrayView name, QByteArrayView with)
{
    return name.size() > with.size() && name.first(with.size()).compare(with, Qt::CaseInsensitive) == 0;
}

// The names of the fields mail programs write in a letter's header: the registered message header
// fields (RFC 5322's, MIME's, the trace, resent, list, signature and delivery fields), Outlook's
// Thread-Topic and Thread-Index, which it writes in nearly every letter, and those the prefixes
// begin (X-…).
const char* const kFieldPrefixes[] = {"Content-",  "X-",          "List-", "Resent-",
                                      "Original-", "Downgraded-", "ARC-",  "MMHS-"};
// Order and letter case are free here, since CNames sorts names by length and compares them
// without case.
const char* const kFieldNames[] = {"From",
                                   "To",
                                   "Cc",
                                   "Bcc",
                                   "Subject",
                                   "Date",
                                   "Sender",
                                   "Reply-To",
                                   "Message-ID",
                                   "In-Reply-To",
                                   "References",
                                   "Comments",
                                   "Keywords",
                                   "Received",
                                   "Received-SPF",
                                   "Return-Path",
                                   "Authentication-Results",
                                   "DKIM-Signature",
                                   "MIME-Version",
                                   "Archived-At",
                                   "Auto-Submitted",
                                   "Autocrypt",
                                   "Accept-Language",
                                   "Disposition-Notification-To",
                                   "Disposition-Notification-Options",
                                   "Importance",
                                   "Priority",
                                   "Sensitivity",
                                   "Organization",
                                   "Expires",
                                   "Expiry-Date",
                                   "Reply-By",
                                   "Supersedes",
                                   "Obsoletes",
                                   "Language",
                                   "Encrypted",
                                   "Message-Context",
                                   "Delivery-Date",
                                   "Deferred-Delivery",
                                   "Alternate-Recipient",
                                   "Disclose-Recipients",
                                   "Generate-Delivery-Report",
                                   "Prevent-NonDelivery-Report",
                                   "Autoforwarded",
                                   "Autosubmitted",
                                   "Require-Recipient-Valid-Since",
                                   "MT-Priority",
                                   "TLS-Required",
                                   "VBR-Info",
                                   "User-Agent",
                                   "Thread-Topic",
                                   "Thread-Index"};

// Names held once: RFC 5322's originator, destination, identification and informational fields,
// and MIME's version (Content-* besides).
const char* const kOnceNames[] = {"From",       "To",          "Cc",         "Bcc",
                                  "Subject",    "Date",        "Sender",     "Reply-To",
                                  "Message-ID", "In-Reply-To", "References", "MIME-Version"};

// Names of a table by their length, so that a name is compared only with those of its length (a
// header of tens of thousands of fields is read in one pass).
class CNames
{
public:
    // Taking the array by reference lets the compiler deduce its size. The views point at the
    // table's strings, which are not copied, so the table must live as long as this object; string
    // literals do.
    template <size_t N> explicit CNames(const char* const (&names)[N])
    {
        for (const char* name : names) {
            const QByteArrayView view(name);
            // The index is the length itself, so "From" needs index 4 and at least five buckets.
            if (size_t(view.size()) >= m_byLength.size())
                m_byLength.resize(size_t(view.size()) + 1);
            m_byLength[size_t(view.size())].push_back(view);
        }
    }
    bool Holds(QByteArrayView name) const
    {
        // A name longer than the longest known one has no bucket. A length that no known name has
        // finds an empty bucket and also gives false.
        if (size_t(name.size()) >= m_byLength.size())
            return false;
        const std::vector<QByteArrayView>& same = m_byLength[size_t(name.size())];
        return std::any_of(same.begin(), same.end(), [name](QByteArrayView known) {
            return known.compare(name, Qt::CaseInsensitive) == 0;
        });
    }

private:
    std::vector<std::vector<QByteArrayView>> m_byLength;
};

} // namespace

// Returns the part before the first colon as a view into line, without its trailing blanks:
// "Subject : hi" gives "Subject" and sets *blanks to true. Leading blanks stay in the name. blanks
// may be null.
QByteArrayView FieldName(QByteArrayView line, bool* blanks)
{
    // Without a colon indexOf gives -1, which max turns into 0, so the name comes out empty.
    QByteArrayView name = line.first(std::max<qsizetype>(0, line.indexOf(':')));
    const qsizetype size = name.size();
    while (!name.isEmpty() && IsBlank(name.back()))
        name.chop(1);
    // A shorter name than the one first cut means blanks stood before the colon.
    if (blanks)
        *blanks = name.size() < size;
    return name;
}

// With part set, only "Content-" names count; otherwise any name under a known prefix or in the
// table does.
bool IsMailProgramsName(QByteArrayView name, bool part)
{
    // Built once, at the first call, and shared by later ones; C++ makes this initialization
    // thread-safe.
    static const CNames kNames(kFieldNames);
    if (part)
        return BeginsWith(name, "Content-");
    return std::any_of(std::begin(kFieldPrefixes), std::end(kFieldPrefixes),
                       [name](const char* with) { return BeginsWith(name, QByteArrayView(with)); }) ||
           kNames.Holds(name);
}

// Accepts a line that may have been cut inside its name: "Subj" passes as the start of "Subject",
// and "Cont" as the start of "Content-". A whole known name passes too, but a line with a colon
// does not.
bool BeginsMailProgramsName(QByteArrayView line)
{
    // Here the known name must begin with the line, the reverse of BeginsWith. A longer line such
    // as "X-Mailer" cannot match the prefix "X-" this way, which is why IsMailProgramsName is
    // asked as well.
    const auto begins = [line](const char* known) {
        const QByteArrayView name(known);
        return name.size() >= line.size() && name.first(line.size()).compare(line, Qt::CaseInsensitive) == 0;
    };
    // The two bounds leave printable ASCII without the space. Bytes from 128 up fail whether char
    // is signed, where they are negative, or unsigned, where they exceed 126. The empty line is
    // refused first, because it would begin every name.
    return !line.isEmpty() &&
           std::all_of(line.begin(), line.end(), [](char c) { return c > ' ' && c < 127 && c != ':'; }) &&
           (IsMailProgramsName(line, false) ||
            std::any_of(std::begin(kFieldPrefixes), std::end(kFieldPrefixes), begins) ||
            std::any_of(std::begin(kFieldNames), std::end(kFieldNames), begins));
}

// Names outside the table and the "Content-" prefix give false, among them "Received", which each
// relaying server adds again.
bool IsHeldOnce(QByteArrayView name)
{
    static const CNames kOnce(kOnceNames);
    return BeginsWith(name, "Content-") || kOnce.Holds(name);
}
