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
