#include "ResultDer.h"

#include "Asn1BerScan.h"

#include <algorithm>

void TResultDer::Clear() {
    Marks_.clear();
    Marks_.shrink_to_fit();
    Checker_.reset();
    Offsets_ = std::vector<int64_t>();
}

void TResultDer::Check(std::string_view cleanHex) {
    Begin(cleanHex);
    Asn1Ber::Scanner scanner{Asn1Ber::HexDigits(cleanHex)};
    Asn1Ber::LevelTracker tracker(scanner.OctetCount());
    Asn1Ber::OutputList r;
    while (scanner.Next(r)) {
        tracker.Assign(r);
        Add(r);
    }
    Finish();
}

void TResultDer::Begin(std::string_view cleanHex) {
    Clear();
    Checker_ = std::make_unique<Asn1Ber::DerChecker>(Asn1Ber::DerOctets::Hex(cleanHex));
    // A record takes two octets (four digits) or more: room for them all up front, so that
    // the offsets never grow by copying; untouched pages cost no memory. Bounded, as the
    // row tree's scan bounds its list.
    constexpr size_t MostReserved = size_t(1) << 22;
    Offsets_.reserve(std::min(cleanHex.size() / 4 + 1, MostReserved));
}

// The scan's records are numbered as the check numbers them, end-of-contents records
// included; the offset of each is kept until the check has named the ones with problems (a
// SET's order is known only at its end).
void TResultDer::Add(const Asn1Ber::OutputList& r) {
    Checker_->Add(r);
    Offsets_.push_back(r.IsEndOfContents() ? -1 : r.Pos);
}

void TResultDer::Finish() {
    for (const Asn1Ber::DerFinding& f : Checker_->Finish()) {
        const size_t index = static_cast<size_t>(f.Index);
        if (index < Offsets_.size() && Offsets_[index] >= 0 && f.Flags != 0)
            Marks_.emplace_back(Offsets_[index], static_cast<Asn1Ber::DerFlags>(f.Flags));
    }
    Checker_.reset();
    Offsets_ = std::vector<int64_t>();
    // Records come in the order of their offsets; the sort only guards the lookup.
    std::sort(Marks_.begin(), Marks_.end());
}

Asn1Ber::DerFlags TResultDer::FlagsAt(int64_t offset) const {
    const auto it = std::lower_bound(
        Marks_.begin(), Marks_.end(), offset,
        [](const std::pair<int64_t, Asn1Ber::DerFlags>& m, int64_t at) { return m.first < at; });
    return it != Marks_.end() && it->first == offset ? it->second : 0;
}

namespace ResultDer {

std::string ProblemLines(Asn1Ber::DerFlags flags) {
    std::string out;
    for (const char* text : Asn1Ber::DerProblemTexts(flags))
        out += std::string("\nnot DER: ") + text;
    return out;
}

std::string CountText(int64_t count) {
    if (count <= 0) return {};
    return std::to_string(count) + (count == 1 ? " element not DER" : " elements not DER");
}

} // namespace ResultDer
