// Times what the result window asks of its document, without any widget:
// find as the user types on the certificates document, an octet click that
// builds the top-level row it lands in, and the pane texts of large elements.
//
//   bench_resultdoc [--reps N]
#include "Asn1Ber.h"
#include "ResultFind.h"
#include "ResultPanes.h"
#include "ResultTree.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ProcMemory.h"

namespace {

// Processor time used by the whole process, in milliseconds: 1 s and 500,000,000 ns give 1,500.
// Unlike wall time it does not grow while other programs hold the processor.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The best CPU time of reps runs of work, in ms.
double BestMs(int reps, const std::function<void()>& work) {
    // Larger than any real time, so the first run replaces it. It would be returned as it is for
    // reps of 0, which main rules out by raising the count to at least 1.
    double best = 1e18;
    for (int r = 0; r < reps; ++r) {
        const double t = CpuMs();
        work();
        best = std::min(best, CpuMs() - t);
    }
    return best;
}

// Ends the program with status 2 when decoding fails, so callers get only the document of a
// successful decode.
std::string Document(const std::string& hex) {
    std::string document;
    if (!Asn1Ber::DecodeAsn1Ber(hex, document)) std::exit(2);
    return document;
}

std::string CertificatesHex() {
    std::ifstream f(SAMPLES_DIR "/certificate.hex", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string cert;
    // Keeps the hex digits alone, so line ends and blanks in the sample do not reach the joined
    // text, whose length OctetClicks halves to count octets.
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) cert += c;
    std::string hex;
    for (int i = 0; i < 4000; ++i)
        hex += cert;
    return hex;
}

void Find(int reps, const TResultTree& tree) {
    std::printf("find (CPU ms, best of %d): whole search of the word | each keystroke typed, "
                "narrowing: largest / all | hits\n",
                reps);
    for (const char* word :
         {"OBJECT_ID", "SEQUENCE", "sample.example", "1.2.840.10045", "zzzzzzzzzzzz"}) {
        size_t hits = 0;
        const double whole = BestMs(reps, [&] {
            // A new finder for each run, so no search can build on the hits of the run before.
            TResultFinder finder(tree.ResultDoc());
            hits = finder.Run(word).size();
        });
        double largest = 0;
        const double typed = BestMs(reps, [&] {
            // One finder serves all prefixes of the word, so each search can narrow the one before
            // it: SEQUENCE is searched as S, SE, SEQ and so on, 8 searches in all. The next repeat
            // starts again with a new finder.
            TResultFinder finder(tree.ResultDoc());
            const std::string text = word;
            double most = 0;
            for (size_t n = 1; n <= text.size(); ++n) {
                const double t = CpuMs();
                finder.Run(text.substr(0, n));
                most = std::max(most, CpuMs() - t);
            }
            // The slowest single keystroke, while BestMs times the whole word.
            largest = most;
        });
        std::printf("  %-16s %7.1f | %7.1f / %7.1f | %zu\n", word, whole, largest, typed, hits);
    }
}

void OctetClicks(int reps, const std::string& hex, const std::string& document) {
    const uint32_t octets = static_cast<uint32_t>(hex.size() / 2);
    std::printf("octet click with 4,000 unbuilt top-level rows (CPU ms, best of %d, a fresh "
                "load each): the search, which builds the row it lands in\n",
                reps);
    for (double share : {0.001, 0.5, 0.999}) {
        // 200 octets on: the shares fall on certificate starts.
        const uint32_t offset = static_cast<uint32_t>(share * octets) + 200;
        // With 4,000 equal certificates the shares come to 4, 2,000 and 3,996 whole certificates,
        // and the 200 octets added above move the click inside the next one.
        double best = 1e18;
        int depth = 0;
        for (int r = 0; r < reps; ++r) {
            // Loaded anew for each repeat, because the click builds the row it lands in and a
            // second click on the same tree would find it built. Loading stays outside the timed
            // part.
            TResultTree tree;
            tree.SetPduHex(hex);
            tree.LoadText(document, TResultTreeOptions());
            const double t = CpuMs();
            const TByteSelection s = tree.SelectElementAtByte(offset);
            best = std::min(best, CpuMs() - t);
            // Reports -1 when the click selected no row; Row must not be asked for a negative
            // index.
            depth = s.SelectRow >= 0 ? tree.Row(s.SelectRow).Depth : -1;
        }
        std::printf("  at %5.1f %%  %6.2f ms, row at depth %d\n", share * 100, best, depth);
    }
}

// A document of one primitive element with a description of n characters
// and a value of m octets.
std::string LargeElement(size_t description, size_t valueOctets) {
    std::string doc = "<ASN1_BER_DECODER><UNIVERSAL_PRIMITIVE_BITSTRING pos=\"0.0\" datlen=\"" +
                      std::to_string(valueOctets) + "\" lenpos=\"1\" datpos=\"5\" dr=\"";
    // Every fifth character is a dot, which gives the look of a long object identifier: 10
    // characters become 1111.1111. with the dot last.
    for (size_t i = 0; i < description; ++i)
        doc += (i % 5 == 4) ? '.' : '1';
    doc += "\">";
    // Two hex digits per octet, to agree with the datlen written above.
    doc.append(2 * valueOctets, 'A');
    doc += "</UNIVERSAL_PRIMITIVE_BITSTRING></ASN1_BER_DECODER>";
    return doc;
}

void Panes(int reps) {
    std::printf("pane and cell texts of one large element (CPU ms, best of %d; peak = what the "
                "resident size grows by)\n",
                reps);
    struct TCase {
        const char* Name;
        size_t Description;
        size_t Value;
    };
    for (const TCase& c :
         {TCase{"64 KB BIT STRING", 1'600'000, 65'536}, TCase{"1 MB description", 1'000'000, 1000},
          TCase{"50 MB description", 50'000'000, 1'000'000}}) {
        TResultTree tree;
        tree.LoadText(LargeElement(c.Description, c.Value), TResultTreeOptions());
        // A handle into the document the tree holds, so the tree has to outlive its use below.
        const pugi::xml_node e = tree.Row(0).Element;
        size_t shown = 0;
        // The peak is reset after the document is loaded and before the resident size is read, so
        // that the growth reported leaves out the cost of loading.
        ResetPeak();
        const double before = double(StatusBytes("VmRSS"));
        const double ms = BestMs(reps, [&] {
            // Assigned rather than added to, so each repeat starts the count afresh and the octets
            // printed are those of one run. Using the sizes also gives the built texts a purpose.
            shown = ValuePaneText(ResultElement::GetValueText(e), TValueMode::Hex).Text.size() +
                    ValuePaneText(ResultElement::GetValueText(e), TValueMode::Text).Text.size() +
                    InfoPaneText(ResultElement::GetDescription(e)).Text.size();
            for (int column = 0; column < ResultColumnCount; ++column)
                shown += tree.CellText(0, column).size();
        });
        // Read before the whole description is copied below, whose memory would otherwise raise
        // the peak.
        const double peak = (double(StatusBytes("VmHWM")) - before) / 1e6;
        size_t copied = 0;
        const double copyMs =
            BestMs(1, [&] { copied = AddInfoText(ResultElement::GetDescription(e)).size(); });
        std::printf("  %-18s panes + cells %6.2f ms, %zu octets of text, peak +%.1f MB; "
                    "Copy of the whole description (%zu octets) %.1f ms\n",
                    c.Name, ms, shown, peak, copied, copyMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    int reps = 3;
    // A --reps without a value after it is ignored, and a value of 0 or one that is not a number
    // ends up as 1.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--reps" && i + 1 < argc)
            reps = std::max(1, std::atoi(argv[++i]));
    // The same digits go to the decoder and to OctetClicks, so the octet offsets clicked there
    // match the positions in the document.
    const std::string hex = CertificatesHex();
    const std::string document = Document(hex);
    TResultTree tree;
    tree.LoadText(document, TResultTreeOptions());
    size_t elements = 0;
    TResultFinder all(tree.ResultDoc());
    all.Start("_"); // every element's name holds one
    // Continue works in portions and answers true once the search is complete; the loop repeats it
    // until then, as the hits are counted right after.
    while (!all.Continue(SIZE_MAX)) {
    }
    elements = all.Hits().size();
    std::printf("certificates document: %.1f MB of XML, %zu elements, %d top-level rows\n",
                double(document.size()) / 1e6, elements, tree.TopCount());
    Find(reps, tree);
    OctetClicks(reps, hex, document);
    Panes(reps);
    return 0;
}
