// The editor pane's documents: files and other panes' texts loaded through the engine's own
// loader, the text handed out in the pieces the engine keeps it in, and the text written to a
// file.
#include <Qsci/qsciglobal.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/editor/LeditControl.h"
#include "platform/editor/LeditEngine.h"
#include "platform/files/SafeFile.h"
#include "platform/text/TextCodec.h"

// The engine's loader: a document of its own, filled away from any view and then shown. The
// object is the engine's, called through its interface declared here as the engine lays it out
// and under the engine's own name, so that it is the very type the object implements (a class
// of this file's own would be one that no object implements, and calls through it undefined).
// The engine's headers do not declare it, so this is checked against the engine's version.
// Every release for Qt 6 (2.12 on) carries a Scintilla of 3.10 or later, whose loader is laid
// out as declared here (the length a ptrdiff_t since Scintilla 3.6; Scintilla 5 keeps it). A
// new major version may lay it out otherwise, and must be checked again (a pane's load tests
// call through it).
static_assert(QSCINTILLA_VERSION >= 0x020c00 && QSCINTILLA_VERSION < 0x030000,
              "The engine's loader is declared as QScintilla 2.12 to 2.x lay it out: check the "
              "declaration against this version's ILoader.h, then the versions here");
class ILoader {
  public:
    virtual int Release() = 0;
    virtual int AddData(const char* data, std::ptrdiff_t length) = 0;
    virtual void* ConvertToDocument() = 0;

  protected:
    ~ILoader() = default;
};

namespace zs {

namespace {
using SB = QsciScintillaBase;
}  // namespace

std::array<std::string_view, 2> LeditControl::BytesInPlace(long start, long end) const {
    const long total = ByteLength();
    start = std::clamp(start, 0L, total);
    end = std::clamp(end, start, total);
    const long split = GapWithin(start, end);
    return {RangeView(start, split - start), RangeView(split, end - split)};
}

long LeditControl::GapWithin(long start, long end) const {
    // The engine keeps its text in two parts, split where it was last edited.
    return std::clamp(sci_->Send(SB::SCI_GETGAPPOSITION), start, end);
}

namespace {

// Room for typing beyond the text a document is loaded with: the first keys after a load move
// text, never copy all of it into a larger buffer.
constexpr long kRoomToType = 1 << 20;

// Settings the engine keeps with each document, not with the view: a loaded document takes
// those of the document it replaces.
constexpr unsigned int kDocumentSettings[][2] = {
    {SB::SCI_GETCODEPAGE, SB::SCI_SETCODEPAGE},
    {SB::SCI_GETTABWIDTH, SB::SCI_SETTABWIDTH},
    {SB::SCI_GETINDENT, SB::SCI_SETINDENT},
    {SB::SCI_GETUSETABS, SB::SCI_SETUSETABS},
    {SB::SCI_GETTABINDENTS, SB::SCI_SETTABINDENTS},
    {SB::SCI_GETBACKSPACEUNINDENTS, SB::SCI_SETBACKSPACEUNINDENTS},
    {SB::SCI_GETLEXER, SB::SCI_SETLEXER},
    {SB::SCI_GETLINEENDTYPESALLOWED, SB::SCI_SETLINEENDTYPESALLOWED},
};
constexpr unsigned int kCharacterClasses[][2] = {
    {SB::SCI_GETWORDCHARS, SB::SCI_SETWORDCHARS},
    {SB::SCI_GETWHITESPACECHARS, SB::SCI_SETWHITESPACECHARS},
    {SB::SCI_GETPUNCTUATIONCHARS, SB::SCI_SETPUNCTUATIONCHARS},
};

}  // namespace

LeditControl::DocumentLoader::DocumentLoader(LeditControl& pane, qint64 bytes) : pane_(pane) {
    loader_ = reinterpret_cast<ILoader*>(
        pane_.sci_->Send(SB::SCI_CREATELOADER,
                         static_cast<unsigned long>(std::max<qint64>(bytes, 0) + kRoomToType)));
}

LeditControl::DocumentLoader::~DocumentLoader() {
    Drop();
}

bool LeditControl::DocumentLoader::Add(std::string_view text) {
    if (!loader_) return false;
    if (text.empty()) return true;
    if (keepSame_ && same_) {
        const long end = static_cast<long>(length_ + static_cast<qint64>(text.size()));
        same_ = end <= pane_.ByteLength();
        std::size_t at = 0;
        for (const std::string_view part : pane_.BytesInPlace(static_cast<long>(length_), end)) {
            if (!same_) break;
            same_ = text.substr(at, part.size()) == part;
            at += part.size();
        }
    }
    if (loader_->AddData(text.data(), static_cast<std::ptrdiff_t>(text.size())) != 0) {
        Drop();
        return false;
    }
    length_ += static_cast<qint64>(text.size());
    return true;
}

void LeditControl::DocumentLoader::Drop() {
    if (loader_) loader_->Release();
    loader_ = nullptr;
}

bool LeditControl::DocumentLoader::Show(std::string_view firstLineEnd, bool ansi, bool bom) {
    return ShowWithMode(EngineEolModeOf(firstLineEnd), ansi, bom);
}

bool LeditControl::DocumentLoader::ShowWithMode(int eolMode, bool ansi, bool bom) {
    if (!loader_) return false;
    if (keepSame_ && same_ && length_ == pane_.ByteLength()) {
        Drop();
        pane_.ansi_ = ansi;
        pane_.bom_ = bom;
        return true;
    }
    void* document = loader_->ConvertToDocument();
    loader_ = nullptr;
    pane_.ShowLoadedDocument(document, static_cast<long>(length_), eolMode);
    pane_.ansi_ = ansi;
    pane_.bom_ = bom;
    return true;
}

DocumentRead LeditControl::LoadFromFile(const QString& path) {
    // The file goes a piece at a time into a document of the engine's own, measured as it goes;
    // only a document within every limit, read to its end, replaces the pane's. A document past
    // a limit, or one that cannot be read to its end, leaves the pane as it was.
    DocumentStream stream;
    DocumentRead read = stream.Open(path);
    if (!read) return read;
    for (;;) {
        DocumentLoader loader(*this, stream.TextBytes());
        while (const std::optional<std::string_view> text = stream.NextText()) loader.Add(*text);
        read = stream.Finish();
        if (!read) return read;
        if (!stream.ReadAgain()) {
            // A document the engine had no room for is not shown.
            if (!loader.Show(stream.FirstLineEnd(), !read.measure.utf8, stream.HadBom()))
                read.outcome = DocumentReadOutcome::Unreadable;
            return read;
        }
        // Taken for UTF-8, it is not: read again as Windows-1252.
        if (!stream.Restart()) {
            read.outcome = DocumentReadOutcome::Unreadable;
            return read;
        }
    }
}

void LeditControl::LoadFromPane(const LeditControl& from) {
    // The text goes into a document of the engine's own, as a file's does: a copy as an edit
    // would keep a second copy of the whole text for undo, and briefly a third.
    const long length = from.ByteLength();
    DocumentLoader loader(*this, length);
    for (const std::string_view piece : from.BytesInPlace(0, length)) loader.Add(piece);
    if (!loader.ShowWithMode(static_cast<int>(from.sci_->Send(SB::SCI_GETEOLMODE)), from.ansi_,
                             from.bom_)) {
        // No room for a document of its own: the text is copied as an edit, then forgotten.
        Clear();
        ReplaceFromPane(0, 0, from, 0, length);
        EmptyUndoBuffer();
        sci_->Send(SB::SCI_SETSAVEPOINT);
        ansi_ = from.ansi_;
        bom_ = from.bom_;
    }
}

void LeditControl::ShowLoadedDocument(void* document, long length, int eolMode) {
    OpGuard guard(this);
    long settings[std::size(kDocumentSettings)];
    for (std::size_t i = 0; i < std::size(kDocumentSettings); ++i)
        settings[i] = sci_->Send(kDocumentSettings[i][0]);
    QByteArray classes[std::size(kCharacterClasses)];
    for (std::size_t i = 0; i < std::size(kCharacterClasses); ++i) {
        classes[i].resize(sci_->Send(kCharacterClasses[i][0]));
        sci_->SendText(kCharacterClasses[i][0], 0, classes[i].data());
    }
    // The old text goes and the new one comes as one edit of the whole text.
    TextEdit edit;
    edit.removed = ByteLength();
    edit.inserted = length;
    ReportEdit(edit);
    sci_->SendScintilla(SB::SCI_SETDOCPOINTER, 0, document);
    // The view holds the document now; the loader's own hold on it goes.
    sci_->SendScintilla(SB::SCI_RELEASEDOCUMENT, 0, document);
    for (std::size_t i = 0; i < std::size(kDocumentSettings); ++i)
        sci_->Send(kDocumentSettings[i][1], static_cast<unsigned long>(settings[i]));
    for (std::size_t i = 0; i < std::size(kCharacterClasses); ++i)
        sci_->SendText(kCharacterClasses[i][1], 0, classes[i].constData());
    sci_->Send(SB::SCI_SETUNDOCOLLECTION, 1);
    sci_->Send(SB::SCI_EMPTYUNDOBUFFER);
    sci_->Send(SB::SCI_SETSAVEPOINT);
    sci_->Send(SB::SCI_SETEOLMODE, static_cast<unsigned long>(eolMode));
    palette_->pieces.clear();
    reserved_ = ByteLength() + kRoomToType;
    // The caret goes to the start without being scrolled into view: that would lay out the
    // first line before it is coloured, and a line of megabytes laid out in one colour takes
    // the engine many times longer than once coloured (see CutIntoShortRuns).
    sci_->Send(SB::SCI_SETEMPTYSELECTION, 0);
    sci_->Send(SB::SCI_SETFIRSTVISIBLELINE, 0);
    sci_->Send(SB::SCI_SETXOFFSET, 0);
}

bool LeditControl::VisitTextPieces(long maxBytes,
                                   const std::function<bool(std::string_view)>& visit) const {
    const long total = ByteLength();
    const long gap = GapWithin(0, total);
    const auto continues = [this](long at) {
        return IsUtf8Continuation(static_cast<char>(sci_->Send(SB::SCI_GETCHARAT, at)));
    };
    for (long at = 0; at < total;) {
        long end = at + std::min(maxBytes, total - at);
        if (at < gap && gap < end) end = gap;
        if (end < total && continues(end)) {
            // Back to where the character at the cut starts (a UTF-8 character has at most
            // three bytes after its first); one that starts the piece is taken whole.
            long cut = end;
            while (cut > at && end - cut < 3 && continues(cut)) --cut;
            if (cut > at && !continues(cut)) {
                end = cut;
            } else {
                while (end < total && end - cut < 4 && continues(end)) ++end;
            }
        }
        if (!visit(RangeView(at, end - at))) return false;
        at = end;
    }
    return true;
}

SaveOutcome LeditControl::WriteText(const QString& path, const std::optional<FileIdentity>* found,
                                    FileIdentity* written) {
    // A Windows-1252 text is converted a piece at a time into one buffer.
    bool ansi = ansi_;
    for (;;) {
        AtomicFileWriter writer(path);
        if (found) writer.ReplaceOnlyIfUnchanged(*found);
        if (!writer.Open()) return SaveOutcome::Failed;
        bool encodable = true;
        QByteArray buffer;
        // A UTF-8 file that began with a byte-order mark begins with it again.
        if (bom_ && !ansi && !writer.Write(kUtf8Bom)) return SaveOutcome::Failed;
        const bool whole = ansi ? VisitTextPieces(kFilePiece,
                                                  [&](std::string_view piece) {
                                                      buffer.resize(0);
                                                      encodable = AppendUtf8AsAnsi(piece, buffer);
                                                      return encodable && writer.Write(buffer);
                                                  })
                                : VisitTextPieces(ByteLength(), [&](std::string_view piece) {
                                      return writer.Write(piece);
                                  });
        if (!encodable) {
            // Characters that Windows-1252 cannot hold are never dropped: such a text is saved
            // as UTF-8 from then on.
            ansi = false;
            continue;
        }
        if (!whole || !writer.Finish()) return SaveOutcome::Failed;
        if (!writer.Replace())
            return writer.TargetChanged() ? SaveOutcome::TargetChanged : SaveOutcome::Failed;
        if (written) *written = writer.Written();
        ansi_ = ansi;
        return SaveOutcome::Saved;
    }
}

bool LeditControl::SaveToFile(const QString& path, FileIdentity* written) {
    return WriteText(path, nullptr, written) == SaveOutcome::Saved;
}

SaveOutcome LeditControl::SaveToFileIfUnchanged(const QString& path,
                                                const std::optional<FileIdentity>& found,
                                                FileIdentity* written) {
    return WriteText(path, &found, written);
}

}  // namespace zs
