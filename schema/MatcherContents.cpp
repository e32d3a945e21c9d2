// The BER inside holders' contents: scanned from the outer list's digits and matched against
// the type each holder names, one level after another.
#include "Asn1BerScan.h"
#include "Encapsulated.h"
#include "Matcher.h"

namespace Asn1Schema {

namespace {

// The records of BER given as hex digits that outlive the scan (a view into the outer text).
void ScanInner(std::string_view hex, InnerMatch& inner) {
    Asn1Ber::Scanner scanner{Asn1Ber::HexDigits(hex)};
    Asn1Ber::LevelTracker tracker(scanner.OctetCount());
    Asn1Ber::OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        inner.List.push_back(r);
    }
    inner.Statistics = scanner.Statistics();
}

// List: the input's (std::vector<OutputList> or Asn1Ber::PackedList) or an inner one.
template <class List>
void MatchHolders(const Schema& schema, const List& list, const MatchResult& match, int outer,
                  int64_t base, std::vector<InnerMatch>& found) {
    for (const ContentHolder& h : match.Holders) {
        const Asn1Ber::OutputList& r = list[size_t(h.Element)];
        int64_t offset = 0;
        if (!Asn1Ber::FindEncapsulatedBer(r, offset)) continue;
        InnerMatch inner;
        inner.Outer = outer;
        inner.Holder = h.Element;
        inner.Base = base + r.DatPos + offset;
        ScanInner(r.Data.substr(size_t(offset) * 2), inner);
        inner.Match = MatchElements(schema, h.Type, inner.List, inner.Statistics);
        found.push_back(std::move(inner));
    }
}

const MatchResult& MatchOf(const FullMatch& full, int inner) {
    return inner < 0 ? full.Outer : full.Inner[size_t(inner)].Match;
}

template <class List>
FullMatch MatchListWithContents(const Schema& schema, int root, const List& list,
                                const Asn1Ber::DecoderStatistics& stats) {
    FullMatch full;
    full.Outer = MatchElements(schema, root, list, stats);
    MatchHolders(schema, list, full.Outer, -1, 0, full.Inner);
    // Those found inside an inner list are gathered apart: appending to the vector while
    // reading one of its entries would move the entry away.
    std::vector<InnerMatch> found;
    for (size_t k = 0; k < full.Inner.size(); ++k) {
        const InnerMatch& inner = full.Inner[k];
        MatchHolders(schema, inner.List, inner.Match, int(k), inner.Base, found);
        for (InnerMatch& f : found)
            full.Inner.push_back(std::move(f));
        found.clear();
    }
    return full;
}

} // namespace

FullMatch MatchWithContents(const Schema& schema, int root,
                            const std::vector<Asn1Ber::OutputList>& list,
                            const Asn1Ber::DecoderStatistics& stats) {
    return MatchListWithContents(schema, root, list, stats);
}

FullMatch MatchWithContents(const Schema& schema, int root, const Asn1Ber::PackedList& list,
                            const Asn1Ber::DecoderStatistics& stats) {
    return MatchListWithContents(schema, root, list, stats);
}

std::string FullPath(const Schema& schema, const FullMatch& match, int inner, size_t element) {
    std::string path = ElementPath(schema, MatchOf(match, inner), element);
    while (inner >= 0) {
        const InnerMatch& m = match.Inner[size_t(inner)];
        path = ElementPath(schema, MatchOf(match, m.Outer), size_t(m.Holder)) + "/" + path;
        inner = m.Outer;
    }
    return path;
}

} // namespace Asn1Schema
