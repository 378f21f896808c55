// The XML parser over expat (see vxXML.h).
#include "vxXML.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <exception>

#include "vxBytes.h"

namespace vxp {

// ---------------------------------------------------------------------------
// Attributes

const std::string* XMLAttributes::find(const std::string& name) const {
    for (const Entry& e : entries_)
        if (e.first == name) return &e.second;
    return nullptr;
}

std::string XMLAttributes::valueFor(const std::string& name, const std::string& fallback) const {
    const std::string* v = find(name);
    return v ? *v : fallback;
}

// ---------------------------------------------------------------------------
// The delegate's defaults: nothing.

void XMLParserDelegate::parserDidStartElement(XMLParser*, const std::string&, const std::string&, const std::string&,
                                              const XMLAttributes&) {}
void XMLParserDelegate::parserDidEndElement(XMLParser*, const std::string&, const std::string&, const std::string&) {}
void XMLParserDelegate::parserFoundCharacters(XMLParser*, const std::string&) {}
void XMLParserDelegate::parserParseErrorOccurred(XMLParser*, const std::string&) {}

// ---------------------------------------------------------------------------
// The parser

struct XMLParser::Impl {
    XML_Parser expat = nullptr;
    XMLParser* owner = nullptr;
    // Why a callback stopped the parse ("" when none did), and what it threw.
    std::string abortReason;
    std::exception_ptr thrown;
    bool stopped = false;
    // The document being read, as handed in, and whether its document type
    // names an external subset (never read).
    const char* document = nullptr;
    size_t documentLength = 0;
    bool externalSubset = false;

    void stop(const std::string& reason) {
        if (stopped) return;
        stopped = true;
        abortReason = reason;
        XML_StopParser(expat, XML_FALSE);
    }

    // Runs a delegate callback; anything it throws must not cross expat.
    template <class F>
    static void guarded(void* userData, F&& f) {
        auto* self = static_cast<Impl*>(userData);
        if (self->stopped) return;
        XMLParserDelegate* d = self->owner->delegate();
        if (!d) return;
        try {
            f(d);
        } catch (...) {
            self->thrown = std::current_exception();
            self->stop("a callback failed");
        }
    }

    static void onStart(void* userData, const XML_Char* name, const XML_Char** atts) {
        auto* self = static_cast<Impl*>(userData);
        if (self->externalSubset && !self->stopped) {
            const std::string entity = self->undefinedEntityInTag();
            if (!entity.empty()) {
                self->stop("undefined entity &" + entity + ";");
                return;
            }
        }
        guarded(userData, [&](XMLParserDelegate* d) {
            XMLAttributes attributes;
            for (const XML_Char** a = atts; a && a[0]; a += 2) attributes.add(a[0], a[1] ? a[1] : "");
            auto* self = static_cast<Impl*>(userData);
            d->parserDidStartElement(self->owner, name, std::string(), std::string(), attributes);
        });
    }

    static void onEnd(void* userData, const XML_Char* name) {
        guarded(userData, [&](XMLParserDelegate* d) {
            auto* self = static_cast<Impl*>(userData);
            d->parserDidEndElement(self->owner, name, std::string(), std::string());
        });
    }

    static void onCharacters(void* userData, const XML_Char* s, int len) {
        if (len <= 0) return;
        guarded(userData, [&](XMLParserDelegate* d) {
            auto* self = static_cast<Impl*>(userData);
            d->parserFoundCharacters(self->owner, std::string(s, static_cast<size_t>(len)));
        });
    }

    // A reference to an entity the parser did not read (a document with an
    // external DTD may use names it declares there) would vanish from the
    // text: it is refused, as an undefined entity is.
    static void onSkippedEntity(void* userData, const XML_Char* name, int) {
        static_cast<Impl*>(userData)->stop(std::string("undefined entity &") + (name ? name : "") + ";");
    }

    // Where the document type names an external subset, expat lets a
    // reference to an entity it doesn't know (one the subset might declare)
    // vanish from an attribute value without reporting it, as it reports
    // one in text. So the start tag itself is looked at: the first
    // reference in it to a name other than the five predefined ones, or ""
    // when there is none. A start tag holds references only in its
    // attribute values, and the document declares no entity of its own.
    std::string undefinedEntityInTag() const {
        const XML_Index at = XML_GetCurrentByteIndex(expat);
        const int count = XML_GetCurrentByteCount(expat);
        if (!document || at < 0 || count <= 0 || size_t(at) > documentLength ||
            size_t(count) > documentLength - size_t(at))
            return std::string();
        const auto* tag = reinterpret_cast<const unsigned char*>(document + at);
        // The document's code units: bytes of an ASCII superset, or UTF-16
        // (told by its first bytes, as expat tells it).
        const auto* head = reinterpret_cast<const unsigned char*>(document);
        const bool wide =
            documentLength >= 2 && ((head[0] == 0xFE && head[1] == 0xFF) || (head[0] == 0xFF && head[1] == 0xFE) ||
                                    (head[0] == 0) != (head[1] == 0));
        const bool bigEndian = wide && (head[0] == 0xFE || head[0] == 0);
        const size_t width = wide ? 2 : 1;
        const size_t units = size_t(count) / width;
        auto unit = [&](size_t i) -> unsigned {
            const unsigned char* u = tag + i * width;
            if (!wide) return u[0];
            return bigEndian ? readBE16(u) : readLE16(u);
        };
        for (size_t i = 0; i < units; ++i) {
            if (unit(i) != '&') continue;
            std::string name;
            size_t k = i + 1;
            for (; k < units && unit(k) != ';'; ++k) {
                const unsigned c = unit(k);
                name.push_back(c < 0x80 || !wide ? char(c) : '?');
            }
            i = k;
            if (name.empty() || name[0] == '#') continue;
            if (name != "amp" && name != "lt" && name != "gt" && name != "quot" && name != "apos") return name;
        }
        return std::string();
    }

    // A document that declares entities could expand without bound, or
    // point at files and addresses outside itself: it is refused.
    static void onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<Impl*>(userData)->stop("entity declarations are not allowed");
    }

    // Declarations inside the document type (attribute defaults above all)
    // can make every element of a small document carry many attributes: a
    // document type with an internal subset is refused as well.
    static void onDoctypeStart(void* userData, const XML_Char*, const XML_Char* systemId, const XML_Char*,
                               int hasInternalSubset) {
        if (systemId) static_cast<Impl*>(userData)->externalSubset = true;
        if (hasInternalSubset)
            static_cast<Impl*>(userData)->stop("internal document type declarations are not allowed");
    }
};

XMLParser::XMLParser() : impl_(new Impl()) {
    impl_->owner = this;
    // No namespace processing: names stay as written.
    impl_->expat = XML_ParserCreate(nullptr);
    if (!impl_->expat) return;
    XML_SetUserData(impl_->expat, impl_);
    XML_SetElementHandler(impl_->expat, &Impl::onStart, &Impl::onEnd);
    XML_SetCharacterDataHandler(impl_->expat, &Impl::onCharacters);
    XML_SetEntityDeclHandler(impl_->expat, &Impl::onEntityDeclaration);
    XML_SetStartDoctypeDeclHandler(impl_->expat, &Impl::onDoctypeStart);
    XML_SetSkippedEntityHandler(impl_->expat, &Impl::onSkippedEntity);
    // Parameter entities and the external DTD subset are never read; with
    // no external-entity handler nothing outside the document is fetched.
    XML_SetParamEntityParsing(impl_->expat, XML_PARAM_ENTITY_PARSING_NEVER);
}

XMLParser::~XMLParser() {
    if (impl_->expat) XML_ParserFree(impl_->expat);
    delete impl_;
}

bool XMLParser::parse(const char* data, size_t length) {
    error_.clear();
    auto fail = [this](const std::string& why) {
        error_ = why;
        if (delegate_) delegate_->parserParseErrorOccurred(this, error_);
        return false;
    };
    if (!impl_->expat) return fail("the XML parser could not be made");
    if (used_) return fail("the XML parser has already read a document");
    used_ = true;
    if (!data) length = 0;
    impl_->document = data;
    impl_->documentLength = length;

    // In pieces, as expat's lengths are ints.
    constexpr size_t kPiece = size_t(1) << 24;
    size_t offset = 0;
    bool ok = true;
    do {
        const size_t n = std::min(kPiece, length - offset);
        const bool last = offset + n == length;
        if (XML_Parse(impl_->expat, data ? data + offset : "", static_cast<int>(n), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += n;
    } while (offset < length);

    if (impl_->thrown) {
        std::exception_ptr e = impl_->thrown;
        impl_->thrown = nullptr;
        error_ = impl_->abortReason;
        std::rethrow_exception(e);
    }
    if (ok) return true;

    std::string why = impl_->stopped ? impl_->abortReason : XML_ErrorString(XML_GetErrorCode(impl_->expat));
    return fail(why + " at line " + std::to_string(lineNumber()) + ", column " + std::to_string(columnNumber()));
}

void XMLParser::abortParsing(const std::string& reason) {
    if (impl_->expat) impl_->stop(reason);
}

unsigned long XMLParser::lineNumber() const {
    return impl_->expat ? static_cast<unsigned long>(XML_GetCurrentLineNumber(impl_->expat)) : 0ul;
}

unsigned long XMLParser::columnNumber() const {
    return impl_->expat ? static_cast<unsigned long>(XML_GetCurrentColumnNumber(impl_->expat)) : 0ul;
}

}  // namespace vxp
