/*
 * Checks how CAddressRules tells whether a typed text is already an address and how it completes
 * one that is not. Apart from one test on a single text, the tests walk tables of inputs and
 * expected results, with one rules object for the whole table. IsAddress judges the text as typed,
 * while Complete works on a trimmed form, so the two can see a different beginning in the same
 * input. The code page is state shared beyond a single test: the last test switches it and has to
 * switch it back.
 */
#include "address/AddressRules.h"

#include <gtest/gtest.h>

namespace {

TEST(AddressRulesTest, IsAddressWhenTheUntrimmedTextBeginsWithAKnownScheme) {
    struct Case {
        const char* text;
        bool expected;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com", true},
        {"ftp:example.org", true},
        {"mailto:user@example.com", true},
        {"", false},
        {"http:/", false},
        {"http", false},
        {" http://example.com", false},
        {"HTTP://example.com", false},
        {"example.com", false},
        {"user@example.com", false},
    };
    const CAddressRules rules;
    // The cases share one check, so the typed text is added to a failure message; the quotes make
    // leading blanks and the empty text visible.
    for (const Case& c : cases)
        EXPECT_EQ(rules.IsAddress(c.text), c.expected) << '"' << c.text << '"';
}

TEST(AddressRulesTest, CompleteTrimsAndAddsSchemeAndFinalSlash) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", "http://"},
        {" ", "http://"},
        {"example.com", "http://example.com/"},
        {"example.com  ", "http://example.com"},
        {"example.com ", "http://example.com/"},
        {"\t example.com/dir/ \r\n", "http://example.com/dir/"},
        {"http://example.com/index.html", "http://example.com/index.html"},
        {" http://example.com/a.shtml ", "http://example.com/a.shtml"},
        {"http://example.com/a.phtml", "http://example.com/a.phtml"},
        {"http://example.com/a.asp", "http://example.com/a.asp"},
        {"http://example.com/a.cgi", "http://example.com/a.cgi"},
        {"http://example.com/a.htm", "http://example.com/a.htm"},
        {"http://example.com/xhtm", "http://example.com/xhtm"}, // "htm" needs no dot
        {"example.HTML", "http://example.HTML/"},
        {"HTTP://example.com", "http://HTTP://example.com"},
        {"ftp:ftp.example.org", "ftp:ftp.example.org/"},
        {"ftp:ftp.example.org/pub/", "ftp:ftp.example.org/pub/"},
        {"ftp:ftp.example.org/a.html", "ftp:ftp.example.org/a.html"},
        {"user@example.com", "mailto:user@example.com"},
        {" mailto:user@example.com ", "mailto:user@example.com"},
        {"mailto:nobody", "mailto:nobody"},
        // https:// is a scheme like http://, and a scheme keeps "@" from making an e-mail address.
        {"https://example.com", "https://example.com/"},
        {"http://example.com/@user", "http://example.com/@user"},
        {"ftp:user@ftp.example.org", "ftp:user@ftp.example.org/"},
        // The UTF-8 ideographic space is no single-byte blank: it is kept.
        {"\xE3\x80\x80site", "http://\xE3\x80\x80site/"},
    };
    const CAddressRules rules;
    for (const Case& c : cases)
        EXPECT_EQ(rules.Complete(c.text), CString(c.expected)) << '"' << c.text << '"';
}

// A final "/" only where nothing follows the host; any scheme before "://" is an address;
// "@" makes an e-mail address only in a text without scheme and "/".
TEST(AddressRulesTest, CompleteKeepsWhatFollowsTheHostAndKnowsEveryScheme) {
    struct Case {
        const char* text;
        const char* expected;
        bool bAddress; // IsAddress of the text as typed
    };
    const Case cases[] = {
        {"example.com", "http://example.com/", false},
        {"http://example.com", "http://example.com/", true},
        {"www.example.com/dir", "http://www.example.com/dir", false},
        {"https://www.example.com/watch?v=abc", "https://www.example.com/watch?v=abc", true},
        {"http://example.com/doc.pdf", "http://example.com/doc.pdf", true},
        {"http://example.com/index.php", "http://example.com/index.php", true},
        {"http://example.com/page.html#top", "http://example.com/page.html#top", true},
        {"http://example.com/a.cgi?q=1", "http://example.com/a.cgi?q=1", true},
        {"example.com?q=1", "http://example.com?q=1", false},
        {"ftp:ftp.example.org/pub", "ftp:ftp.example.org/pub", true},
        {"ftp://ftp.example.org", "ftp://ftp.example.org/", true},
        {"file:///home/u/notes.txt", "file:///home/u/notes.txt", true},
        {"sftp://host/", "sftp://host/", true},
        {"sftp://host", "sftp://host/", true},
        {"svn+ssh://host/repo", "svn+ssh://host/repo", true},
        {"x-my.app2://open", "x-my.app2://open/", true},
        {"Sftp://host", "http://Sftp://host", false},
        {"://host", "http://://host", false},
        {"my_app://x", "http://my_app://x", false},
        {"mastodon.social/@alice", "http://mastodon.social/@alice", false},
        {"alice@mastodon.social", "mailto:alice@mastodon.social", false},
        {"sftp://alice@host", "sftp://alice@host/", true},
    };
    const CAddressRules rules;
    for (const Case& c : cases) {
        // Both expectations run even if the first fails, so a case reports completion and
        // recognition separately.
        EXPECT_EQ(rules.Complete(c.text), CString(c.expected)) << '"' << c.text << '"';
        EXPECT_EQ(rules.IsAddress(c.text), c.bAddress) << '"' << c.text << '"';
    }
}

TEST(AddressRulesTest, CompleteLeavesTheCallersTextAlone) {
    const CString typed(" example.com ");
    EXPECT_EQ(CAddressRules().Complete(typed), CString("http://example.com/"));
    // The result above was trimmed; both blanks must still be in the caller's string after the
    // call.
    EXPECT_EQ(typed, CString(" example.com "));
}

// A lead byte before 0x40 makes it the trail byte of one character, never "@".
TEST(AddressRulesTest, CompleteFindsAtSignByCp932Characters) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"a\x81\x40"
         "b",
         "http://a\x81\x40"
         "b/"},
        {"\x81\x40user@example.com", "mailto:\x81\x40user@example.com"},
        {"a\x9F\x40", "http://a\x9F\x40/"},
        {"a\xE0\x40", "http://a\xE0\x40/"},
        {"a\xFC\x40", "http://a\xFC\x40/"},
        {"a\x80\x40", "mailto:a\x80\x40"},
        {"a\xA0\x40", "mailto:a\xA0\x40"},
        {"a\xDF\x40", "mailto:a\xDF\x40"},
        {"a\xFD\x40", "mailto:a\xFD\x40"},
    };
    SetCodePage(CodePage::Cp932);
    const CAddressRules rules;
    // PrintToString keeps a failure message readable, as these bytes are not valid UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(rules.Complete(c.text), CString(c.expected)) << testing::PrintToString(c.text);
    // Later tests in the process expect UTF-8. The loop uses EXPECT, which carries on after a
    // failure; an ASSERT would return before this line and leave CP932 set.
    SetCodePage(CodePage::Utf8);
}

} // namespace
