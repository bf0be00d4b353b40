/*
 * Builds small PDFs in memory and checks that the case carried in their metadata comes back
 * unchanged, or that the file is refused with the expected problem and Russian message. A sample
 * case is written as XMP, wrapped in a packet, placed in a one-page PDF of the chosen layout and
 * handed as bytes to ReadAppendixBytes. The last test puts real files in a temporary folder
 * instead, to check what ReadAppendixFile makes of a path, a folder and a file's size. The tests
 * share no state: each makes its own sample.
 */
#include <gtest/gtest.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/AppendixFile.h"

using namespace vertebra;

namespace {

CarriedCase Sample() {
    CarriedCase c;
    // The fifth text has a leading blank, a unit and a trailing tab, so a reader that trimmed or
    // normalised texts would fail the comparison. The others are distinct numbers from 40 to 55,
    // so swapped texts would show too.
    for (int i = 0; i < CaseMeasurementCount; ++i)
        c.texts[i] = i == 4 ? " 70мм\t" : std::to_string(40 + i);
    c.expert = "Сидорова А. А.";
    c.conclusionNumber = "17/2026";
    return c;
}

// WriteCaseXmp gives only the inner part; the rdf:RDF element and the packet markers around it are
// added here. A failed write is recorded but does not stop the test, so later failures may follow
// from it.
std::string Xmp(const CarriedCase& c) {
    std::string xml, error;
    EXPECT_TRUE(WriteCaseXmp(c, &xml, &error)) << error;
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
           "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>" +
           xml + "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

// Compressed: as qpdf re-saves a file (it leaves the metadata as it is); Deflated: the metadata
// itself compressed, kept so; OwnerPassword: encrypted, its metadata too, but opened by anyone
// (only changing it asks for the password); UserPassword: opened only with a password.
enum class Layout { Plain, Compressed, Linearized, Deflated, OwnerPassword, UserPassword };

// A one-page PDF whose catalog carries `xmp` (or no metadata when empty), laid out as a
// document system might re-save it.
std::string Pdf(const std::string& xmp, Layout layout);

// qpdf writes metadata uncompressed whatever it is told, so a deflated one is laid out by hand:
// four objects, a classic cross-reference table.
std::string DeflatedPdf(const std::string& xmp) {
    Pl_Buffer buffer("deflated");
    Pl_Flate flate("deflate", &buffer, Pl_Flate::a_deflate);
    flate.write(reinterpret_cast<const unsigned char*>(xmp.data()), xmp.size());
    // Flushes the last compressed bytes and finishes the buffer behind the filter; its contents
    // can be taken only after that.
    flate.finish();
    const std::shared_ptr<Buffer> out = buffer.getBufferSharedPointer();
    // The length is passed explicitly because compressed data may contain zero bytes.
    const std::string data(reinterpret_cast<const char*>(out->getBuffer()), out->getSize());
    // Position decides the number: objects[n] is written as object n + 1, and references such as
    // "4 0 R" depend on this order. /Length counts the compressed data alone, without the line
    // break before endstream.
    const std::string objects[] = {
        "<< /Type /Catalog /Pages 2 0 R /Metadata 4 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        "<< /Type /Metadata /Subtype /XML /Filter /FlateDecode /Length " +
            std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t n = 0; n < std::size(objects); ++n) {
        // Taken before the object is appended, since the table must point at the object's first
        // byte. The header line is 9 bytes long, so the first offset is 9, printed as 0000000009.
        offsets.push_back(pdf.size());
        pdf += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 5\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        // A classic entry is exactly 20 bytes: ten digits, a blank, five digits, a blank, the
        // letter, and a blank with a newline as the two-byte line end. The 21st place holds the
        // terminating null.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    return pdf + "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
}

std::string Pdf(const std::string& xmp, Layout layout) {
    if (layout == Layout::Deflated) return DeflatedPdf(xmp);
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
    pdf.addPage(page, true);
    if (!xmp.empty()) {
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", metadata);
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(true);
    if (layout == Layout::Compressed) {
        writer.setCompressStreams(true);
        writer.setStreamDataMode(qpdf_s_compress);
        writer.setObjectStreamMode(qpdf_o_generate);
    }
    if (layout == Layout::Linearized) writer.setLinearization(true);
    if (layout == Layout::OwnerPassword || layout == Layout::UserPassword) {
        // With an empty user password the file opens without asking; with "reader" it does not.
        // The last argument encrypts the metadata as well, so the case can be found only after
        // decryption.
        writer.setR6EncryptionParameters(layout == Layout::UserPassword ? "reader" : "", "owner",
                                         true, true, false, false, false, false, qpdf_r3p_full,
                                         true);
    }
    writer.write();
    std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(bytes->getBuffer()), bytes->getSize());
}

}  // namespace

TEST(AppendixFile, ReadsTheCaseHoweverTheFileIsLaidOut) {
    const CarriedCase c = Sample();
    // UserPassword is left out because such a file is to be refused, which the next test checks.
    for (Layout layout : {Layout::Plain, Layout::Compressed, Layout::Linearized, Layout::Deflated,
                          Layout::OwnerPassword}) {
        const AppendixReadResult read = ReadAppendixBytes(Pdf(Xmp(c), layout));
        // Stops before an empty record is dereferenced. The number in the message is the layout's
        // place in the enum, such as 3 for Deflated.
        ASSERT_TRUE(read.record) << static_cast<int>(layout) << ": " << read.detail;
        EXPECT_EQ(read.record->texts, c.texts);
        EXPECT_EQ(read.record->expert, c.expert);
        EXPECT_EQ(read.record->conclusionNumber, c.conclusionNumber);
        EXPECT_EQ(read.Reason(), "");
    }
}

TEST(AppendixFile, RefusesWhatIsNoAppendixWithItsReason) {
    const std::string good = Pdf(Xmp(Sample()), Layout::Plain);
    CarriedCase fifteen = Sample();
    std::string xmp = Xmp(fifteen);
    // Cuts the first list item out of the XML, the 9 being the length of its closing tag. The case
    // itself still has all its texts; only the written form is one short, hence the 15 in the
    // expected message.
    xmp.erase(xmp.find("<rdf:li>"), xmp.find("</rdf:li>") + 9 - xmp.find("<rdf:li>"));
    const struct {
        const char* name;
        std::string bytes;
        AppendixProblem problem;
        const char* reason;
    } rows[] = {
        {"text", "Приложение №", AppendixProblem::NotPdf, "файл не является PDF"},
        {"empty", "", AppendixProblem::NotPdf, "файл не является PDF"},
        {"truncated", good.substr(0, good.size() / 2), AppendixProblem::Damaged,
         "PDF повреждён или обрезан"},
        {"header only", "%PDF-1.4\n", AppendixProblem::Damaged, "PDF повреждён или обрезан"},
        // Whole, only closed: not to be called damaged.
        {"a password to open", Pdf(Xmp(Sample()), Layout::UserPassword), AppendixProblem::Encrypted,
         "PDF защищён паролем"},
        {"no metadata", Pdf("", Layout::Plain), AppendixProblem::NoCase,
         "в PDF нет сохранённого случая этой программы"},
        {"another program's metadata",
         Pdf("<x:xmpmeta xmlns:x='adobe:ns:meta/'/>", Layout::Compressed), AppendixProblem::NoCase,
         "в PDF нет сохранённого случая этой программы"},
        // 64 MiB of blanks after the case, compressed to a small stream: refused, not inflated.
        {"metadata that inflates beyond any case",
         Pdf(Xmp(Sample()) + std::string(64u << 20, ' '), Layout::Deflated),
         AppendixProblem::Damaged, "PDF повреждён или обрезан"},
        {"fifteen measurements", Pdf(xmp, Layout::Plain), AppendixProblem::Case,
         "в сохранённом случае не шестнадцать размеров, а 15"},
    };
    // Checks that do not stop the test let every row report, and the row's name tells apart those
    // that share a problem and a message.
    for (const auto& row : rows) {
        const AppendixReadResult read = ReadAppendixBytes(row.bytes);
        EXPECT_FALSE(read.record) << row.name;
        EXPECT_EQ(read.problem, row.problem) << row.name << ": " << read.detail;
        EXPECT_EQ(read.Reason(), row.reason) << row.name;
    }
}

TEST(AppendixFile, RefusesFilesThatCannotBeReadOrAreTooLargeBeforeReadingThem) {
    // The process number keeps runs going on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("appendix-file-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    EXPECT_EQ(ReadAppendixFile(folder / "missing.pdf").problem, AppendixProblem::Unreadable);
    EXPECT_EQ(ReadAppendixFile(folder).problem, AppendixProblem::Unreadable);
    // A sparse file: refused by its size, so the test never reads or writes gigabytes.
    const std::filesystem::path huge = folder / "huge.pdf";
    // The temporary stream is closed at the end of the statement, so the header is on disk before
    // the file is resized.
    std::ofstream(huge) << "%PDF-1.4\n";
    // The cast comes before the shift because 4 << 30 is 4,294,967,296, too large for a 32-bit
    // int.
    std::filesystem::resize_file(huge, std::uintmax_t(4) << 30);
    EXPECT_EQ(ReadAppendixFile(huge).problem, AppendixProblem::TooLarge);
    const std::filesystem::path good = folder / "good.PDF";
    // Binary mode keeps line ends as they are; a translated newline would shift the offsets inside
    // the PDF.
    std::ofstream(good, std::ios::binary) << Pdf(Xmp(Sample()), Layout::Linearized);
    EXPECT_TRUE(ReadAppendixFile(good).record);
    // The extension in capitals must be recognised as well.
    EXPECT_TRUE(IsAppendixName(good));
    EXPECT_FALSE(IsAppendixName(folder / "cases.csv"));
    std::filesystem::remove_all(folder);
}
