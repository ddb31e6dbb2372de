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
        {"http://example.com/a.HTML", "http://example.com/a.HTML/"},
        {"http://example.com/a.cgi?q=1", "http://example.com/a.cgi?q=1/"},
        {"HTTP://example.com", "http://HTTP://example.com/"},
        {"ftp:ftp.example.org", "ftp:ftp.example.org/"},
        {"ftp:ftp.example.org/pub/", "ftp:ftp.example.org/pub/"},
        {"ftp:ftp.example.org/a.html", "ftp:ftp.example.org/a.html"},
        {"user@example.com", "mailto:user@example.com"},
        {" mailto:user@example.com ", "mailto:user@example.com"},
        {"mailto:nobody", "mailto:nobody"},
        // https:// is a scheme like http://, and a scheme keeps "@" from making an e-mail address.
        {"https://example.com", "https://example.com/"},
        {"http://example.com/@user", "http://example.com/@user/"},
        {"ftp:user@ftp.example.org", "ftp:user@ftp.example.org/"},
        // The UTF-8 ideographic space is no single-byte blank: it is kept.
        {"\xE3\x80\x80site", "http://\xE3\x80\x80site/"},
    };
    const CAddressRules rules;
    for (const Case& c : cases)
        EXPECT_EQ(rules.Complete(c.text), CString(c.expected)) << '"' << c.text << '"';
}

TEST(AddressRulesTest, CompleteLeavesTheCallersTextAlone) {
    const CString typed(" example.com ");
    EXPECT_EQ(CAddressRules().Complete(typed), CString("http://example.com/"));
    EXPECT_EQ(typed, CString(" example.com "));
}

TEST(AddressRulesTest, CompleteFindsAtSignByCp932Characters) {
    SetCodePage(CodePage::Cp932);
    const CAddressRules rules;
    // 0x81 0x40 is the full-width blank; its trail byte has the value of "@".
    const CString fullWidthBlank = rules.Complete("a\x81\x40"
                                                  "b");
    const CString realAt = rules.Complete("\x81\x40user@example.com");
    SetCodePage(CodePage::Utf8);
    EXPECT_EQ(fullWidthBlank, CString("http://a\x81\x40"
                                      "b/"));
    EXPECT_EQ(realAt, CString("mailto:\x81\x40user@example.com"));
}

} // namespace
