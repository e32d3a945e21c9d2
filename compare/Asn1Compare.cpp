#include "Asn1Compare.h"

#include "GatherUnmatched.h"

#include "SiblingDiff.h"
#include "SiblingKeys.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Asn1Compare {

namespace {

uint64_t Mix(uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

// Class, form and tag number in one key.
uint64_t IdentityKey(const Asn1Ber::OutputList& r) {
    return uint64_t(uint8_t(r.TagClass)) << 40 | uint64_t(uint8_t(r.TagForm)) << 32 |
           uint64_t(uint32_t(r.TagNumber));
}

uint64_t HashOctets(std::string_view octets) {
    uint64_t h = 0xCBF29CE484222325ULL;
    for (const char c : octets) {
        h ^= uint8_t(c);
        h *= 0x100000001B3ULL;
    }
    return Mix(h ^ octets.size());
}

// Whether the decoding stopped at the element: in its header or in its content, so that
// what its content would have been is not known.
bool Cut(const Asn1Ber::OutputList& r) {
    return r.Stop != Asn1Ber::StopReason::None;
}

// Equal content: the same octets, held whole by both or cut off the same way (for the same
// reason, with the same declared length, both indefinite or neither). What a cut content
// would have held is unknown, so it equals no content cut otherwise; keeping this an
// equivalence lets the content hash agree with it.
bool SameContent(const DecodedSide& a, const Asn1Ber::OutputList& x, const DecodedSide& b,
                 const Asn1Ber::OutputList& y) {
    if (x.Stop != y.Stop) return false;
    if (Cut(x) && (x.Indefinite != y.Indefinite || x.DataLen != y.DataLen)) return false;
    return a.ContentOctets(x) == b.ContentOctets(y);
}

uint64_t HashOfIdentity(const Asn1Ber::OutputList& r, uint64_t content) {
    return Mix(IdentityKey(r) * 0x9E3779B97F4A7C15ULL ^ content);
}

// How the end of the input cuts a constructed element's content, as a number that is 0 for
// a content it holds whole: an indefinite length without its end-of-contents, or the
// declared length reaching past the end. Two such contents are equal only when cut alike.
uint64_t ConstructedCut(const DecodedSide& side, ElementIndex e, const Asn1Ber::OutputList& r) {
    if (!side.ContentCut(e, r)) return 0;
    return r.Indefinite ? 1 : Mix(uint64_t(r.DataLen)) >> 1 | 2;
}

// Octets a definite length needs at least: one for 0 to 127, else one plus its octets.
int64_t LeastLengthOctets(int64_t length) {
    if (length < 0x80) return 1;
    int64_t n = 1;
    for (auto v = uint64_t(length); v != 0; v >>= 8)
        ++n;
    return n;
}

int64_t LeastIdentifierOctets(int32_t tagNumber) {
    if (tagNumber < 31) return 1;
    int64_t n = 1;
    for (auto v = uint32_t(tagNumber); v != 0; v >>= 7)
        ++n;
    return n;
}

// How an element's header is written, apart from what its content makes necessary.
struct EncodingStyle {
    bool Indefinite = false;
    int64_t ExtraLengthOctets = 0;
    int64_t ExtraIdentifierOctets = 0;
    bool operator==(const EncodingStyle&) const = default;
};

EncodingStyle StyleOf(const Asn1Ber::OutputList& r) {
    EncodingStyle s;
    s.Indefinite = r.Indefinite;
    if (r.LenPos > r.Pos)
        s.ExtraIdentifierOctets = r.LenPos - r.Pos - LeastIdentifierOctets(r.TagNumber);
    if (!r.Indefinite && r.DatPos > r.LenPos)
        s.ExtraLengthOctets = r.DatPos - r.LenPos - LeastLengthOctets(r.DataLen);
    return s;
}

} // namespace

// ---- DecodedSide (the rest is in DecodedSide.cpp) ----

// A primitive element's content hash: its octets, and how it was cut off if it was.
uint64_t DecodedSide::PrimitiveHash(const Asn1Ber::OutputList& r) const {
    const uint64_t h = HashOctets(ContentOctets(r));
    if (!Cut(r)) return h;
    return Mix(h ^ Mix(uint64_t(r.DataLen) << 9 | uint64_t(r.Stop) << 1 | (r.Indefinite ? 1 : 0)));
}

// A node's hash was kept; a primitive's follows from its octets.
uint64_t DecodedSide::Cursor::ContentHash(ElementIndex e) {
    if (Side->IsNode(e)) return Side->HashOf[Side->NodeRank(e)];
    const Asn1Ber::OutputList r = Record(e);
    return HashOfIdentity(r, Side->PrimitiveHash(r));
}

// Children before parents (reverse identifier order): each element's hash is final when
// it is reached. The children of an element at depth d are the elements at depth d + 1 met
// since the last one at depth d or above; their hashes are folded into Pending[d + 1] until
// their parent takes them. Only the nodes keep theirs.
void DecodedSide::HashContents() {
    HashOf.assign(InsideOf.size(), 0);
    std::vector<uint64_t> pending;
    Cursor at(*this);
    size_t rank = HashOf.size();
    for (size_t i = ElementCount(); i-- > 0;) {
        const auto e = ElementIndex(i);
        const Asn1Ber::OutputList r = at.Record(e);
        const auto d = size_t(r.Level);
        if (pending.size() < d + 2) pending.resize(d + 2, 0);
        const uint64_t children = std::exchange(pending[d + 1], 0);
        const bool node = IsNode(e);
        if (node) --rank;
        // A stop reason is below 256; a content cut or whole is counted from there.
        // An opened content is its BER: equal BER, equal content, as with a constructed one.
        const bool opened = r.TagForm != 1 && node && InsideOf[rank] != 0;
        const uint64_t content = opened           ? children ^ Mix(512)
                                 : r.TagForm != 1 ? PrimitiveHash(r)
                                 : Cut(r)         ? children ^ Mix(uint64_t(r.Stop))
                                          : children ^ Mix(ConstructedCut(*this, e, r) + 256);
        const uint64_t hash = HashOfIdentity(r, content);
        if (node) HashOf[rank] = hash;
        if (d > 0) pending[d] = Mix(pending[d] + hash + 1);
    }
}

// ---- Names and paths ----

std::string PathName(const Asn1Ber::OutputList& r) {
    if (r.TagClass == 0 && r.TagNumber >= 1 && r.TagNumber <= 28)
        return Asn1Ber::UniversalTypeName(r.TagNumber);
    return Asn1Ber::TagClassName(r.TagClass) + "_" + std::to_string(r.TagNumber);
}

std::string ElementPath(const DecodedSide& side, ElementIndex e) {
    std::vector<ElementIndex> chain;
    for (ElementIndex x = e; x != NoElement; x = side.Parent(x))
        chain.push_back(x);
    std::string path;
    for (size_t i = chain.size(); i-- > 0;) {
        if (!path.empty()) path += " / ";
        path += PathName(side.Record(chain[i]));
        path += '[' + std::to_string(side.SiblingIndex(chain[i])) + ']';
    }
    return path;
}

// ---- Compare ----

namespace {

struct Entry {
    ElementIndex Left;
    ElementIndex Right;
};

// Consecutive entries whose elements follow one another on each side (Left + k with
// Right + k, or one side alone), as in long lists of primitives, stand in one run: an
// aligned list of a million equal or changed siblings takes a few runs, not a million.
struct EntryRun {
    ElementIndex Left;
    ElementIndex Right;
    int32_t Count;
    Entry At(int32_t k) const {
        return {Left == NoElement ? NoElement : Left + k,
                Right == NoElement ? NoElement : Right + k};
    }
};

// The children of one element (or the tops). Children that are consecutive elements (none
// holds others, as in a long list of primitives) are counted from the first; others are
// gathered here.
class SiblingList {
public:
    void Gather(const DecodedSide& side, ElementIndex parent) {
        const auto end =
            parent == NoElement ? ElementIndex(side.ElementCount()) : side.SubtreeEnd(parent);
        First = parent + 1;
        Count = size_t(end - First);
        Consecutive = true;
        for (ElementIndex c = First; c < end && Consecutive; ++c)
            Consecutive = side.SubtreeEnd(c) == c + 1;
        if (Consecutive) return;
        Owned.clear();
        for (ElementIndex c = First; c < end; c = side.SubtreeEnd(c))
            Owned.push_back(c);
        Count = Owned.size();
    }
    size_t size() const { return Count; }
    ElementIndex operator[](size_t i) const {
        return Consecutive ? First + ElementIndex(i) : Owned[i];
    }

private:
    ElementIndex First = 0;
    size_t Count = 0;
    bool Consecutive = true;
    std::vector<ElementIndex> Owned;
};

// The aligned children of two aligned elements (or of the two tops): Entries[From, To) of
// the comparer's stack of entries, emitted one after another from Next; a constructed pair
// among them opens a frame of its own above this one, whose entries stand above these.
struct Frame {
    // Entries never outnumber the elements of both sides, below 2^32.
    uint32_t From = 0, To = 0, Next = 0;
    int32_t Within = 0; // entries of run Next emitted so far
    int32_t Depth = 0;  // of the rows of these entries
    ElementIndex LeftParent = NoElement, RightParent = NoElement;
    ElementIndex LastLeft = NoElement, LastRight = NoElement; // emitted so far
    size_t ParentRow = SIZE_MAX;                              // SIZE_MAX for the tops
    bool Differs = false, EncodingDiffers = false;
};

class Comparer {
public:
    Comparer(const DecodedSide& a, const DecodedSide& b, int64_t alignmentSteps, bool keepRows)
        : A(a), B(b), AtA(a), AtB(b), AlignmentSteps(alignmentSteps), KeepRows(keepRows) {}
    Comparison Run();

private:
    void Align(ElementIndex left, ElementIndex right);
    template <class Key> void AlignKeys(std::span<const Key> keysA, std::span<const Key> keysB);
    void Push(const Entry& entry);
    void Room(size_t more);
    void EmitPair(Frame& f, const Entry& entry);
    void EmitOneSided(Frame& f, const Entry& entry);
    void AddDifference(const Difference& d);
    int64_t InsertionOffset(const DecodedSide& side, ElementIndex parent, ElementIndex last) const;
    void OpenFrame(size_t row, ElementIndex left, ElementIndex right, int32_t depth);
    void CloseFrame();

    const DecodedSide& A;
    const DecodedSide& B;
    // Every read of a side goes through its cursor: the rows come in element order on
    // each side, so most reads are a step from the one before.
    DecodedSide::Cursor AtA, AtB;
    int64_t AlignmentSteps;
    bool KeepRows;
    size_t RowCount = 0; // rows emitted, kept or not
    Comparison Result;
    // Frames[0 .. Top) are open; the rest kept for reuse. A deque grows without copying
    // what it holds: one frame per nesting level of a deep input.
    std::deque<Frame> Frames;
    std::vector<EntryRun> Entries; // of the open frames, the innermost's on top
    size_t ListFrom = 0;           // where the list being aligned starts in Entries
    size_t Top = 0;
    SiblingDiff Diff;
    SiblingList KidsA, KidsB;
    SiblingKeys Keys;
    std::vector<uint64_t> IdsA, IdsB;
    std::vector<uint8_t> RemovedA, InsertedB, GapRemoved, GapInserted;
};

// Aligns the children of left and right (NoElement: the tops). Equal elements anchor the
// alignment; between two anchors, elements of the same identity are aligned.
// Grows the stack of entries by half again at least, so that many small lists on top of
// each other (a deep nesting) do not copy it each time.
void Comparer::Room(size_t more) {
    const size_t need = Entries.size() + more;
    if (need > Entries.capacity()) Entries.reserve(std::max(need, Entries.capacity() * 3 / 2));
}

// Appends an entry to the list being aligned, extending its last run when it follows it.
void Comparer::Push(const Entry& entry) {
    if (Entries.size() > ListFrom) {
        EntryRun& last = Entries.back();
        const Entry next = last.At(last.Count);
        if (next.Left == entry.Left && next.Right == entry.Right) {
            ++last.Count;
            return;
        }
    }
    Entries.push_back({entry.Left, entry.Right, 1});
}

void Comparer::Align(ElementIndex left, ElementIndex right) {
    KidsA.Gather(A, left);
    KidsB.Gather(B, right);
    // Equal content hashes of the parents are equal keys of the children: the common case
    // inside equal subtrees needs no key of its own.
    if (left != NoElement && KidsA.size() == KidsB.size() &&
        A.ContentHash(left) == B.ContentHash(right)) {
        Room(KidsA.size());
        for (size_t i = 0; i < KidsA.size(); ++i)
            Push({KidsA[i], KidsB[i]});
        return;
    }
    Keys.Build(
        KidsA.size(), [this](size_t i) { return AtA.ContentHash(KidsA[i]); }, KidsB.size(),
        [this](size_t j) { return AtB.ContentHash(KidsB[j]); });
    Keys.Visit([this](auto keysA, auto keysB) { AlignKeys(keysA, keysB); });
}

template <class Key>
void Comparer::AlignKeys(std::span<const Key> keysA, std::span<const Key> keysB) {
    const size_t n = KidsA.size(), m = KidsB.size();
    if (std::ranges::equal(keysA, keysB)) { // the common case inside equal subtrees
        Room(n);
        for (size_t i = 0; i < n; ++i)
            Push({KidsA[i], KidsB[i]});
        return;
    }
    RemovedA.assign(n, 0);
    InsertedB.assign(m, 0);
    Diff.Run(keysA, 0, n, keysB, 0, m, RemovedA, InsertedB);

    // Identities are read where they are needed: around the unmatched elements only.
    const auto idA = [this](size_t i) { return IdentityKey(AtA.Record(KidsA[i])); };
    const auto idB = [this](size_t j) { return IdentityKey(AtB.Record(KidsB[j])); };
    GatherUnmatched(keysA, idA, RemovedA, idB, InsertedB);
    GatherUnmatched(keysB, idB, InsertedB, idA, RemovedA);
    Room(n + m); // as many as there can be: the list never grows by copying
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        // The gap before the next anchor (or the end).
        size_t gi = i, gj = j;
        while (gi < n && RemovedA[gi])
            ++gi;
        while (gj < m && InsertedB[gj])
            ++gj;
        const size_t i0 = i, j0 = j;
        GapRemoved.assign(gi - i, 0);
        GapInserted.assign(gj - j, 0);
        if (gi > i && gj > j) {
            IdsA.resize(gi - i);
            IdsB.resize(gj - j);
            for (size_t k = i; k < gi; ++k)
                IdsA[k - i] = idA(k);
            for (size_t k = j; k < gj; ++k)
                IdsB[k - j] = idB(k);
            Diff.Run(IdsA, 0, gi - i, IdsB, 0, gj - j, GapRemoved, GapInserted);
        }
        while (i < gi || j < gj) {
            if (i < gi && (j == gj || GapRemoved[i - i0])) {
                Push({KidsA[i++], NoElement});
            } else if (j < gj && (i == gi || GapInserted[j - j0])) {
                Push({NoElement, KidsB[j++]});
            } else {
                Push({KidsA[i++], KidsB[j++]});
            }
        }
        if (i < n && j < m) Push({KidsA[i++], KidsB[j++]});
    }
}

// Without rows a difference that follows the last run (the next row, the next element on each
// side that has one, the same offset on a side without) extends it.
void Comparer::AddDifference(const Difference& d) {
    if (KeepRows) {
        Result.Differences.push_back(d);
        return;
    }
    if (!Result.Runs.empty()) {
        DifferenceRun& run = Result.Runs.back();
        const auto count = ElementIndex(run.Count);
        if (run.Kind == d.Kind && size_t(run.RowIndex) + run.Count == d.RowIndex &&
            (run.Left == NoElement ? d.Left == NoElement && d.OffsetA == run.OffsetA
                                   : d.Left == run.Left + count) &&
            (run.Right == NoElement ? d.Right == NoElement && d.OffsetB == run.OffsetB
                                    : d.Right == run.Right + count)) {
            ++run.Count;
            return;
        }
    }
    Result.Runs.push_back({uint32_t(d.RowIndex), d.Left, d.Right, uint32_t(d.OffsetA),
                           uint32_t(d.OffsetB), 1, d.Kind});
}

int64_t Comparer::InsertionOffset(const DecodedSide& side, ElementIndex parent,
                                  ElementIndex last) const {
    if (last != NoElement) return side.EndOffset(last);
    if (parent != NoElement) return side.Record(parent).DatPos;
    return 0;
}

void Comparer::OpenFrame(size_t row, ElementIndex left, ElementIndex right, int32_t depth) {
    if (Top == Frames.size()) Frames.emplace_back();
    Frame& f = Frames[Top++];
    ListFrom = Entries.size();
    f.From = f.Next = uint32_t(ListFrom);
    f.Within = 0;
    Align(left, right);
    f.To = uint32_t(Entries.size());
    f.ParentRow = row;
    f.Depth = depth;
    f.LeftParent = left;
    f.RightParent = right;
    f.LastLeft = f.LastRight = NoElement;
    f.Differs = f.EncodingDiffers = false;
}

void Comparer::CloseFrame() {
    Frame& f = Frames[--Top];
    Entries.resize(f.From);
    if (f.ParentRow == SIZE_MAX || !KeepRows) return;
    Row& row = Result.Rows[f.ParentRow];
    row.End = int32_t(RowCount);
    row.SubtreeDiffers = row.SubtreeDiffers || f.Differs;
    row.SubtreeEncodingDiffers = row.SubtreeEncodingDiffers || f.EncodingDiffers;
    Frame& outer = Frames[Top - 1];
    outer.Differs = outer.Differs || row.SubtreeDiffers;
    outer.EncodingDiffers = outer.EncodingDiffers || row.SubtreeEncodingDiffers;
}

void Comparer::EmitPair(Frame& f, const Entry& entry) {
    const Asn1Ber::OutputList x = AtA.Record(entry.Left);
    const Asn1Ber::OutputList y = AtB.Record(entry.Right);
    const size_t rowIndex = RowCount++;
    Row row;
    row.Left = entry.Left;
    row.Right = entry.Right;
    row.Depth = f.Depth;
    row.End = int32_t(rowIndex + 1);
    row.EncodingDiffers = !(StyleOf(x) == StyleOf(y));
    // A constructed element that the input cuts off, in its header or in its content,
    // holds what is not known: it differs from one held whole, or cut off otherwise.
    // Two opened contents are compared inside, as constructed elements are; one opened
    // against one that holds no BER differs in its octets.
    const bool bothOpened = A.OpensContent(entry.Left) && B.OpensContent(entry.Right);
    const bool changed = bothOpened ? false
                         : x.TagForm != 1
                             ? !SameContent(A, x, B, y)
                             : x.Stop != y.Stop || ConstructedCut(A, entry.Left, x) !=
                                                       ConstructedCut(B, entry.Right, y);
    row.Kind = changed ? RowKind::Changed : row.EncodingDiffers ? RowKind::Encoding : RowKind::Same;
    row.SubtreeDiffers = changed;
    row.SubtreeEncodingDiffers = row.EncodingDiffers;
    if (KeepRows) Result.Rows.push_back(row);
    f.LastLeft = entry.Left;
    f.LastRight = entry.Right;
    f.Differs = f.Differs || changed;
    f.EncodingDiffers = f.EncodingDiffers || row.EncodingDiffers;
    if (row.Kind != RowKind::Same) {
        const bool isChange = row.Kind == RowKind::Changed;
        AddDifference({isChange ? DifferenceKind::Changed : DifferenceKind::Encoding, rowIndex,
                       entry.Left, entry.Right, x.Pos, y.Pos});
        ++(isChange ? Result.ContentDifferences : Result.EncodingDifferences);
    }
    // Aligned elements have the same form; a primitive one has children when its content
    // was opened.
    if (A.HasChildren(entry.Left) || B.HasChildren(entry.Right))
        OpenFrame(rowIndex, entry.Left, entry.Right, f.Depth + 1);
}

void Comparer::EmitOneSided(Frame& f, const Entry& entry) {
    const bool left = entry.Left != NoElement;
    const DecodedSide& side = left ? A : B;
    DecodedSide::Cursor& at = left ? AtA : AtB;
    const ElementIndex root = left ? entry.Left : entry.Right;
    const size_t first = RowCount;
    RowCount += size_t(side.SubtreeEnd(root) - root);
    const int32_t baseDepth = f.Depth - at.Depth(root);
    for (ElementIndex e = root; KeepRows && e < side.SubtreeEnd(root); ++e) {
        Row row;
        row.Left = left ? e : NoElement;
        row.Right = left ? NoElement : e;
        row.Depth = baseDepth + at.Depth(e);
        row.End = int32_t(first + size_t(side.SubtreeEnd(e) - root));
        row.Kind = left ? RowKind::LeftOnly : RowKind::RightOnly;
        row.SubtreeDiffers = true;
        Result.Rows.push_back(row);
    }
    const int64_t pos = at.Offset(root);
    if (left) {
        AddDifference({DifferenceKind::Removed, first, root, NoElement, pos,
                       InsertionOffset(B, f.RightParent, f.LastRight)});
        f.LastLeft = root;
    } else {
        AddDifference({DifferenceKind::Inserted, first, NoElement, root,
                       InsertionOffset(A, f.LeftParent, f.LastLeft), pos});
        f.LastRight = root;
    }
    ++Result.ContentDifferences;
    f.Differs = true;
}

Comparison Comparer::Run() {
    Result.StopA = A.EndedShort();
    Result.StopB = B.EndedShort();
    // Every element stands in one row: room for all of them at once, so that the rows never
    // grow by copying; the pages of rows not needed are never touched.
    Result.RowsKept = KeepRows;
    if (KeepRows) Result.Rows.reserve(A.ElementCount() + B.ElementCount());
    Diff.SetBudget(AlignmentSteps);
    OpenFrame(SIZE_MAX, NoElement, NoElement, 0);
    while (Top > 0) {
        Frame& f = Frames[Top - 1];
        if (f.Next == f.To) {
            CloseFrame();
            continue;
        }
        const EntryRun& run = Entries[f.Next];
        const Entry entry = run.At(f.Within);
        if (++f.Within == run.Count) {
            f.Within = 0;
            ++f.Next;
        }
        if (entry.Left != NoElement && entry.Right != NoElement)
            EmitPair(f, entry);
        else
            EmitOneSided(f, entry);
    }
    if (RowCount >= size_t(std::numeric_limits<int32_t>::max()))
        throw std::length_error("too many rows to compare");
    Result.GreedyAlignment = Diff.FellBack();
    return std::move(Result);
}

} // namespace

int64_t GreedyAlignmentSteps(size_t elements) {
    return (int64_t(1) << 24) + 16 * int64_t(elements);
}

Comparison Compare(const DecodedSide& a, const DecodedSide& b) {
    return Compare(a, b, GreedyAlignmentSteps(a.ElementCount() + b.ElementCount()));
}

Comparison Compare(const DecodedSide& a, const DecodedSide& b, int64_t alignmentSteps) {
    return Comparer(a, b, alignmentSteps, true).Run();
}

Comparison CompareWithoutRows(const DecodedSide& a, const DecodedSide& b) {
    return Comparer(a, b, GreedyAlignmentSteps(a.ElementCount() + b.ElementCount()), false).Run();
}

} // namespace Asn1Compare
