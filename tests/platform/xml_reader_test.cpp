// The platform's XML reader: events in document order, names as written,
// documents with entities or an internal document type subset of their own
// refused, and a callback that throws or aborts stopping the parse.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vxXML.h"

namespace {

class Recorder : public vxp::XMLParserDelegate {
public:
    void parserDidStartElement(vxp::XMLParser* parser, const std::string& name, const std::string& ns,
                               const std::string& qName, const vxp::XMLAttributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& a : attributes.entries()) line += " " + a.first + "=" + a.second;
        events.push_back(line + ">" + ns + qName);
        if (name == stopAt) parser->abortParsing("stopped here");
        if (name == throwAt) throw std::runtime_error("thrown");
    }
    void parserDidEndElement(vxp::XMLParser*, const std::string& name, const std::string&,
                             const std::string&) override {
        events.push_back("</" + name + ">");
    }
    void parserFoundCharacters(vxp::XMLParser*, const std::string& text) override { characters += text; }
    void parserParseErrorOccurred(vxp::XMLParser*, const std::string& error) override { errors.push_back(error); }

    std::vector<std::string> events;
    std::string characters;
    std::vector<std::string> errors;
    std::string stopAt, throwAt;
};

TEST(XMLReader, EventsInDocumentOrderWithNamesAsWritten) {
    Recorder r;
    vxp::XMLParser parser;
    parser.setDelegate(&r);
    ASSERT_TRUE(parser.parse("<?xml version=\"1.0\"?>\n<map xmlns:t=\"urn:x\" b=\"2\" a=\"1\"><t:layer/>"
                             "<data>A&amp;B&#x43;</data></map>"));
    const std::vector<std::string> expected = {"<map xmlns:t=urn:x b=2 a=1>", "<t:layer>", "</t:layer>",
                                               "<data>", "</data>", "</map>"};
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(r.characters, "A&BC");
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(parser.errorDescription(), "");
    // One document a parser.
    EXPECT_FALSE(parser.parse("<map/>"));
}

TEST(XMLReader, DocumentsThatAreRefused) {
    const char* documents[] = {
        "<map>",
        "<map></layer>",
        "<map a=\"1\" a=\"2\"/>",
        // Entities of the document's own, expanding or pointing outside it.
        "<!DOCTYPE map [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><map>&b;</map>",
        "<!DOCTYPE map [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><map>&x;</map>",
        "<!DOCTYPE map [<!ENTITY % p SYSTEM \"http://example.invalid/x.dtd\"> %p;]><map/>",
        // Any internal subset: attribute defaults given to every element,
        // and declarations that declare nothing harmful.
        "<!DOCTYPE map [<!ATTLIST tile a CDATA \"1\" b CDATA \"2\">]><map><tile/><tile/></map>",
        "<!DOCTYPE map [<!ELEMENT map ANY>]><map/>",
        "<!DOCTYPE map [<!-- nothing -->]><map/>",
        "",
    };
    for (const char* doc : documents) {
        SCOPED_TRACE(doc);
        Recorder r;
        vxp::XMLParser parser;
        parser.setDelegate(&r);
        EXPECT_FALSE(parser.parse(doc));
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_EQ(r.errors[0], parser.errorDescription());
        EXPECT_NE(r.errors[0].find(" at line "), std::string::npos);
    }
}

TEST(XMLReader, ADocumentTypeWithoutAnInternalSubsetIsRead) {
    // As property lists name theirs: outside the document, never fetched.
    Recorder r;
    vxp::XMLParser parser;
    parser.setDelegate(&r);
    EXPECT_TRUE(parser.parse("<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" "
                             "\"http://example.invalid/p.dtd\">\n<plist><dict/></plist>"));
    EXPECT_EQ(r.events, (std::vector<std::string>{"<plist>", "<dict>", "</dict>", "</plist>"}));
    EXPECT_TRUE(r.errors.empty());
}

// A document type that names an external subset (never read) leaves expat
// unsure whether a name is declared there: a reference to one in text is
// reported and refused, while one in an attribute value vanished from it
// unreported ("&xx;" read as ""). Both are refused, in UTF-8 and UTF-16
// documents alike; the predefined entities and character references are
// read as ever.
TEST(XMLReader, AnUndefinedEntityIsRefusedInAnAttributeAsInText) {
    const std::string doctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE map SYSTEM \"http://example.invalid/map.dtd\">\n";
    // The document as UTF-16 of either order, with its byte order mark.
    auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    const std::string inAttribute = doctype + "<map><group name=\"a&amp;&xx;b\"/></map>";
    const std::string inText = doctype + "<map>&xx;</map>";
    const std::string predefined = doctype + "<map name=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\">&amp;</map>";
    const struct {
        const char* what;
        std::string document;
        bool read;
    } cases[] = {
        {"in text", inText, false},
        {"in an attribute", inAttribute, false},
        {"in an attribute, UTF-16 little-endian", utf16(inAttribute, false), false},
        {"in an attribute, UTF-16 big-endian", utf16(inAttribute, true), false},
        {"predefined ones and character references", predefined, true},
        {"predefined ones, UTF-16", utf16(predefined, true), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorder r;
        vxp::XMLParser parser;
        parser.setDelegate(&r);
        EXPECT_EQ(parser.parse(c.document), c.read) << parser.errorDescription();
        if (c.read) {
            EXPECT_EQ(r.events, (std::vector<std::string>{"<map name=&<>\"'AB>", "</map>"}));
            EXPECT_EQ(r.characters, "&");
        } else {
            ASSERT_EQ(r.errors.size(), 1u);
            EXPECT_EQ(r.errors[0].rfind("undefined entity &xx; at line ", 0), 0u) << r.errors[0];
            EXPECT_TRUE(r.events.size() <= 1u) << ::testing::PrintToString(r.events);
        }
    }
}

TEST(XMLReader, AttributeDefaultsNeverReachAnElement) {
    // Before the refusal, every <tile/> heard the declared defaults.
    Recorder r;
    vxp::XMLParser parser;
    parser.setDelegate(&r);
    EXPECT_FALSE(parser.parse("<!DOCTYPE map [<!ATTLIST tile a CDATA \"1\">]><map><tile/></map>"));
    EXPECT_TRUE(r.events.empty());
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0].rfind("internal document type declarations are not allowed", 0), 0u);
}

TEST(XMLReader, ACallbackStopsTheParse) {
    Recorder stopping;
    stopping.stopAt = "b";
    vxp::XMLParser parser;
    parser.setDelegate(&stopping);
    EXPECT_FALSE(parser.parse("<a><b/><c/></a>"));
    EXPECT_EQ(stopping.events, (std::vector<std::string>{"<a>", "<b>"}));
    ASSERT_EQ(stopping.errors.size(), 1u);
    EXPECT_EQ(stopping.errors[0].rfind("stopped here", 0), 0u);

    // What a callback throws comes out of parse(), after the parser stopped.
    Recorder throwing;
    throwing.throwAt = "b";
    vxp::XMLParser other;
    other.setDelegate(&throwing);
    EXPECT_THROW(other.parse("<a><b/><c/></a>"), std::runtime_error);
    EXPECT_EQ(throwing.events, (std::vector<std::string>{"<a>", "<b>"}));
}

}  // namespace
