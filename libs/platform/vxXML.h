// The XML parser: an event-driven reader of one XML document held in memory,
// over expat. A delegate hears, in document order and on the calling thread,
// every start element with its attributes, every end element, the character
// data between them (in pieces, as it comes) and the error that ends a
// parse.
//
// The reader is for data files, not for the web: names are taken as written
// (no namespace processing, no prefixes reported), external entities and the
// external DTD subset are never fetched, and a document that declares
// entities of its own, or has an internal DTD subset at all (whose
// attribute defaults would be given to every element), is refused, so
// nothing expands beyond the text that was handed in. Only the five
// predefined entities and character references are replaced; any other
// entity reference is refused, in text and in attribute values alike, also
// one that an external DTD (never read) might declare.
//
// A delegate may stop a parse from a callback (abortParsing). An exception
// thrown by a callback stops the parse too and is thrown again by parse()
// once the reader is out of expat.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace vxp {

// The attributes of one start element, in document order (expat refuses a
// name given twice).
class XMLAttributes {
public:
    using Entry = std::pair<std::string, std::string>;

    // The value of the attribute, or null when the element has none.
    const std::string* find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    // The value, or `fallback` when absent.
    std::string valueFor(const std::string& name, const std::string& fallback = std::string()) const;

    const std::vector<Entry>& entries() const { return entries_; }
    size_t count() const { return entries_.size(); }
    void add(std::string name, std::string value) { entries_.emplace_back(std::move(name), std::move(value)); }

private:
    std::vector<Entry> entries_;
};

class XMLParser;

// What a parse tells. Every callback has a default that ignores the event.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    // namespaceURI and qualifiedName are empty: namespaces are not
    // processed, so the element name is the name as written.
    virtual void parserDidStartElement(XMLParser* parser, const std::string& elementName,
                                       const std::string& namespaceURI, const std::string& qualifiedName,
                                       const XMLAttributes& attributes);
    virtual void parserDidEndElement(XMLParser* parser, const std::string& elementName,
                                     const std::string& namespaceURI, const std::string& qualifiedName);
    // A piece of character data (UTF-8), possibly one of several in a row.
    virtual void parserFoundCharacters(XMLParser* parser, const std::string& characters);
    // Called once, when a parse ends on an error; `description` names the
    // error and where it was found.
    virtual void parserParseErrorOccurred(XMLParser* parser, const std::string& description);
};

class XMLParser {
public:
    XMLParser();
    ~XMLParser();
    XMLParser(const XMLParser&) = delete;
    XMLParser& operator=(const XMLParser&) = delete;

    void setDelegate(XMLParserDelegate* delegate) { delegate_ = delegate; }
    XMLParserDelegate* delegate() const { return delegate_; }

    // Reads the whole document; true when it was well formed and no
    // callback stopped it. A parser reads one document: a second call
    // fails at once.
    bool parse(const char* data, size_t length);
    bool parse(const std::string& document) { return parse(document.data(), document.size()); }

    // Stops the parse in progress after the current callback; parse() then
    // reports an error with this reason.
    void abortParsing(const std::string& reason);

    // Why the last parse failed ("" after a good one).
    const std::string& errorDescription() const { return error_; }
    // Where the parser is now (1-based line, 0-based column).
    unsigned long lineNumber() const;
    unsigned long columnNumber() const;

    // Used by the expat callbacks.
    struct Impl;

private:
    Impl* impl_ = nullptr;
    XMLParserDelegate* delegate_ = nullptr;
    std::string error_;
    bool used_ = false;
};

}  // namespace vxp
