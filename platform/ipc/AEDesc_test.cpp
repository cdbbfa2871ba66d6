// The descriptors' D-Bus form: what each value decodes to, what is refused, the limits, and the check
// of a sender's credentials.
#include "platform/ipc/AppleEvents.h"
#include "testing/state/keepenv.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <cstdlib>
#include <string>

namespace {

// The value of that GVariant text (its type annotations included), sunk.
GVariant* parsed(const std::string& text) {
    GError* error = nullptr;
    GVariant* v = g_variant_parse(nullptr, text.c_str(), nullptr, nullptr, &error);
    if (error) g_error_free(error);
    return v ? g_variant_ref_sink(v) : nullptr;
}

// A text that does not parse answers 1, which is neither success nor one of the decoder's negative
// errors, so a mistyped case fails whichever answer its test expects.
OSErr decoded(const std::string& text, AEDesc* desc) {
    GVariant* v = parsed(text);
    if (!v) return 1;
    const OSErr err = AEDescFromVariant(v, desc);
    g_variant_unref(v);
    return err;
}

std::string astext(const AEDesc& d) {
    std::string s;
    return AECoerceToText(&d, &s) ? "<none>" : s;
}

// Each number takes a signed type wide enough for its whole D-Bus type, not just for its value: a
// byte is unsigned and goes to 16 bits, uint16 65535 is past 32767 and goes to 32, uint32
// 4294967295 is past 2147483647 and goes to 64. The last case shows that nested variants are
// unwrapped down to the value inside.
TEST(AEDesc, ScalarsDecodeToTheirDescriptorTypes) {
    struct Case {
        const char* value;
        DescType type;
        const char* text;
    } cases[] = {
        {"'1 + 2'", typeChar, "1 + 2"},
        {"true", typeBoolean, "true"},
        {"int16 -7", typeSInt16, "-7"},
        {"byte 200", typeSInt16, "200"},
        {"uint16 65535", typeSInt32, "65535"},
        {"int32 -100000", typeSInt32, "-100000"},
        {"uint32 4294967295", typeSInt64, "4294967295"},
        {"int64 -5000000000", typeSInt64, "-5000000000"},
        {"2.5", typeIEEE64BitFloatingPoint, "2.5"},
        {"<<'inner'>>", typeChar, "inner"},
    };
    for (const Case& c : cases) {
        AEDesc d;
        // An assertion, since the type and text of a descriptor that did not decode would only add
        // misleading failures.
        ASSERT_EQ(decoded(c.value, &d), 0) << c.value;
        EXPECT_EQ(d.descriptorType, c.type) << c.value;
        EXPECT_EQ(astext(d), c.text) << c.value;
    }
}

TEST(AEDesc, TextsAreMacRomanInsideAndUtf8Outside) {
    AEDesc d;
    ASSERT_EQ(decoded("'caf\u00e9 \u2022'", &d), 0);
    // The accented letter is two bytes in UTF-8 and the bullet three, but each is one byte here,
    // so nine bytes on the bus become six in the descriptor.
    EXPECT_EQ(d.data, (std::vector<uint8_t>{'c', 'a', 'f', 0x8E, ' ', 0xA5}));
    GVariant* back = g_variant_ref_sink(AEDescToVariant(&d));
    EXPECT_STREQ(g_variant_get_string(back, nullptr), "caf\u00e9 \u2022");
    g_variant_unref(back);
    // A text with a character Mac OS Roman lacks keeps its UTF-8 and goes back as it came; a 'utf8'
    // that a script joined with Mac OS Roman bytes is read as Mac OS Roman.
    ASSERT_EQ(decoded("'\u65e5\u672c \u00e9'", &d), 0);
    // One character that has no Mac OS Roman code keeps the whole text in UTF-8, the accented
    // letter included, because a descriptor has a single encoding for all its bytes.
    EXPECT_EQ(d.descriptorType, typeUTF8Text);
    EXPECT_EQ(astext(d), "\u65e5\u672c \u00e9");
    back = g_variant_ref_sink(AEDescToVariant(&d));
    EXPECT_STREQ(g_variant_get_string(back, nullptr), "\u65e5\u672c \u00e9");
    g_variant_unref(back);
    std::string utf8;
    EXPECT_EQ(AECoerceToUTF8(&d, &utf8), 0);
    EXPECT_EQ(utf8, "\u65e5\u672c \u00e9");
    // 0x8E cannot follow 'x' in valid UTF-8, as it is a continuation byte with no lead byte; read
    // as Mac OS Roman it is the accented e.
    const uint8_t mixed[] = {'x', 0x8E};
    AEDesc m = AEUTF8Desc(mixed, sizeof mixed);
    back = g_variant_ref_sink(AEDescToVariant(&m));
    EXPECT_STREQ(g_variant_get_string(back, nullptr), "x\u00e9");
    g_variant_unref(back);
    AEDesc roman = AETextDesc(mixed, sizeof mixed);
    // The string still holds the text from above, so this also shows that the coercion replaces
    // what is there and does not append.
    EXPECT_EQ(AECoerceToUTF8(&roman, &utf8), 0);
    EXPECT_EQ(utf8, "x\u00e9");
}

TEST(AEDesc, ListsAndRecordsNestAndEncodeBack) {
    AEDesc d;
    ASSERT_EQ(
        decoded("{'----': <[<'a'>, <int32 2>, <{'kwd1': <false>}>]>, 'sent': <'x'>, 'sent': <'y'>}", &d), 0);
    ASSERT_EQ(d.descriptorType, typeAERecord);
    // The keyword given twice takes one place in the keys. This must hold before going on, since a
    // missing keyword answers nullptr and the lines below dereference the result unchecked.
    ASSERT_EQ(d.keys, (std::vector<AEKeyword>{keyDirectObject, FourCC("sent")}));
    EXPECT_EQ(astext(*AEGetParamDesc(&d, FourCC("sent"))), "y");  // the last of a keyword given twice
    const AEDesc& list = *AEGetParamDesc(&d, keyDirectObject);
    ASSERT_EQ(list.descriptorType, typeAEList);
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(astext(list.items[1]), "2");
    EXPECT_EQ(list.items[2].descriptorType, typeAERecord);
    EXPECT_EQ(astext(*AEGetParamDesc(&list.items[2], FourCC("kwd1"))), "false");
    // The null text shows that a list is refused before anything is written.
    EXPECT_EQ(AECoerceToText(&list, nullptr), errAECoercionFail);
    // A typed array is a list too.
    AEDesc texts;
    ASSERT_EQ(decoded("['a', 'b']", &texts), 0);
    EXPECT_EQ(texts.descriptorType, typeAEList);

    GVariant* v = g_variant_ref_sink(AEDescToVariant(&d));
    gchar* printed = g_variant_print(v, FALSE);
    // Printed without type annotations, the int32 is a bare 2. The repeated keyword comes back
    // once, with its last value, and the items keep their order.
    EXPECT_STREQ(printed, "{'----': <[<'a'>, <2>, <{'kwd1': <false>}>]>, 'sent': <'y'>}");
    g_free(printed);
    g_variant_unref(v);
}

// Refusals at different depths: uint64 has no signed type wide enough, the keys are three or five
// bytes long (the accented one has four characters but five bytes) or are numbers, and the last
// value is an acceptable array whose item is a structure.
TEST(AEDesc, ValuesNoDescriptorHoldsAreRefused) {
    for (const char* value :
         {"('a', 'b')", "objectpath '/a'", "signature 's'", "uint64 1", "just 'a'", "{'abc': <1>}",
          "{'abcde': <1>}", "{'ab\u00e9c': <1>}", "{1: <'a'>}", "[('a', 1)]"}) {
        AEDesc d;
        // Expecting this exact error also proves that the text parsed, since one that did not
        // would answer 1.
        EXPECT_EQ(decoded(value, &d), errAEWrongDataType) << value;
    }
}

TEST(AEDesc, TheLimitsHold) {
    std::string deep = "'x'";
    // The loop runs kAEMaxDepth + 1 times, giving 33 lists around the text where 32 is the limit.
    for (int i = 0; i <= kAEMaxDepth; i++) deep = "[" + deep + "]";
    AEDesc d;
    EXPECT_EQ(decoded(deep, &d), errAENotAEDesc);
    // One byte past the limit: 16777217 against 16777216.
    const std::string huge(kAEMaxBytes + 1, 'a');
    GVariant* text = g_variant_ref_sink(g_variant_new_string(huge.c_str()));
    EXPECT_EQ(AEDescFromVariant(text, &d), errAEEventTooLarge);
    g_variant_unref(text);
    // Many small texts count together.
    const std::string half(kAEMaxBytes / 2 + 1, 'a');
    // Each half is 8388609 bytes and passes alone, as the next line shows; together they make
    // 16777218, two over, so it is the sum that is refused.
    EXPECT_EQ(decoded("['" + half + "', '" + half + "']", &d), errAEEventTooLarge);
    EXPECT_EQ(decoded("['" + half + "']", &d), 0);
}

TEST(AEDesc, MalformedBytesAreRefusedOrReadAsTheirNormalForm) {
    AEDesc d;
    // No bytes are the empty record.
    EXPECT_EQ(AEDescFromBytes(nullptr, 0, &d), 0);
    EXPECT_EQ(d.descriptorType, typeAERecord);
    GVariant* v = parsed("{'----': <'1+1'>}");
    GBytes* bytes = g_variant_get_data_as_bytes(v);
    gsize n = 0;
    // The pointer borrows from `bytes`, which must therefore stay referenced until the last cut
    // has been decoded.
    const auto* p = static_cast<const uint8_t*>(g_bytes_get_data(bytes, &n));
    ASSERT_EQ(AEDescFromBytes(p, n, &d), 0);
    EXPECT_EQ(astext(*AEGetParamDesc(&d, keyDirectObject)), "1+1");
    // Every cut of the record reads as something or is refused, never past its end.
    for (gsize cut = 0; cut < n; cut++) {
        const OSErr err = AEDescFromBytes(p, cut, &d);
        // Both answers are right for a cut record, because GVariant reads malformed parts as
        // default values and the shortened bytes may still form a valid record.
        EXPECT_TRUE(err == 0 || err == errAEWrongDataType) << cut;
    }
    g_bytes_unref(bytes);
    g_variant_unref(v);
}

TEST(AEDesc, OnlyTheSameUserMaySend) {
    GVariant* mine = parsed("{'UnixUserID': <uint32 1000>, 'ProcessID': <uint32 42>}");
    EXPECT_EQ(AECheckCredentials(mine, 1000), 0);
    EXPECT_EQ(AECheckCredentials(mine, 1001), errAEPrivilegeError);
    // Credentials that name a process but no user are refused like a wrong user, and so are null
    // credentials.
    GVariant* none = parsed("{'ProcessID': <uint32 42>}");
    EXPECT_EQ(AECheckCredentials(none, 1000), errAEPrivilegeError);
    EXPECT_EQ(AECheckCredentials(nullptr, 1000), errAEPrivilegeError);
    g_variant_unref(mine);
    g_variant_unref(none);
}

TEST(AEDesc, CodesAreFourPrintableCharacters) {
    OSType c = 0;
    EXPECT_TRUE(AECodeFromText("misc", &c));
    EXPECT_EQ(c, FourCC("misc"));
    // The last text has the right length of four bytes and fails only for its tab, which is not
    // printable.
    for (const char* bad : {"", "abc", "abcde", "ab\tc"}) EXPECT_FALSE(AECodeFromText(bad, &c)) << bad;
    EXPECT_FALSE(AECodeFromText(nullptr, &c));
}

TEST(AEBus, WithoutASessionBusNoneIsStarted) {
    KeepEnv env;
    // Both places where a session bus is usually found are taken away: the address variable and
    // the runtime directory that holds the bus socket.
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    env.set("XDG_RUNTIME_DIR", "/nonexistent");
    EXPECT_EQ(AEBusOpen(nullptr), errAEEventNotHandled);
    // After the failed open the accessors give their closed values, and processing takes no call,
    // so the null handler is never needed.
    EXPECT_EQ(AEBusDescriptor(), -1);
    EXPECT_STREQ(AEBusName(), "");
    EXPECT_EQ(AEProcessAppleEvent(), 0);
}

}  // namespace
