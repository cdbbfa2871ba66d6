#include "Loomwork/LoomworkExports.h"
#include "runtime/cocoabridge/nsdprocs.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#define SAME_SLOT(name) static_assert(std::is_same_v<decltype(&::name), decltype(CocoaProcs::name)>, #name)
SAME_SLOT(CreateHTMLFromRTFData);
SAME_SLOT(CreateWordXMLFromRTFData);
SAME_SLOT(CreateRTFDataFromWordXMLData);
SAME_SLOT(CreateRawTextFromRTFData);
SAME_SLOT(CreateRawTextFromWordXMLData);
SAME_SLOT(CreateRawTextFromHTML);

namespace {

std::string bytes(CFDataRef d) {
    std::string s(reinterpret_cast<const char*>(CFDataGetBytePtr(d)), size_t(CFDataGetLength(d)));
    CFRelease(d);
    return s;
}

std::string text(CFStringRef s) {
    char buffer[256];
    EXPECT_TRUE(CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8));
    CFRelease(s);
    return buffer;
}

const uint8_t* at(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

TEST(DocConversionExports, RTFThroughHTMLAndWordXML) {
    const std::string rtf = "{\\rtf1\\ansi Hello {\\b bold} caf\\'e9\\par second}";
    const std::string html = bytes(CreateHTMLFromRTFData(at(rtf), CFIndex(rtf.size())));
    EXPECT_NE(html.find("<b>bold</b>"), std::string::npos) << html;
    EXPECT_EQ(text(CreateRawTextFromHTML(at(html), CFIndex(html.size()))), "Hello bold caf\xC3\xA9\nsecond");
    const std::string docx = bytes(CreateWordXMLFromRTFData(at(rtf), CFIndex(rtf.size())));
    EXPECT_EQ(text(CreateRawTextFromWordXMLData(at(docx), CFIndex(docx.size()))),
              "Hello bold caf\xC3\xA9\nsecond");
    const std::string back = bytes(CreateRTFDataFromWordXMLData(at(docx), CFIndex(docx.size())));
    EXPECT_EQ(text(CreateRawTextFromRTFData(at(back), CFIndex(back.size()))),
              "Hello bold caf\xC3\xA9\nsecond");
}

TEST(DocConversionExports, NoBytesOrNoDocumentIsNull) {
    EXPECT_EQ(CreateHTMLFromRTFData(nullptr, 5), nullptr);
    EXPECT_EQ(CreateHTMLFromRTFData(at("{\\rtf1}"), 0), nullptr);
    EXPECT_EQ(CreateRawTextFromRTFData(at("not rtf"), 7), nullptr);
    EXPECT_EQ(CreateRTFDataFromWordXMLData(at("PK\x03\x04broken"), 10), nullptr);
    EXPECT_EQ(CreateWordXMLFromRTFData(at("nothing"), 7), nullptr);
}

}  // namespace
