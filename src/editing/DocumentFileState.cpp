// The check before a document's file is saved over: is it still the file the window read or
// wrote? Every state is kept in a list that the program's own writes update.
#include "editing/DocumentFileState.h"

#include <QDir>
#include <algorithm>
#include <vector>

#include "platform/desktop/MsgBox.h"
#include "platform/files/SafeFile.h"

namespace zs {

namespace {

// The states that exist, told of each file the program writes. Windows and their writes live
// in the main thread.
std::vector<DocumentFileState*>& States() {
    static std::vector<DocumentFileState*> states;
    return states;
}

}  // namespace

QString ChangedOnDiskMessage(const QString& path) {
    return QStringLiteral("The file\r\n") + path +
           QStringLiteral(
               "\r\nhas been changed by another program since ZolvaneStudio opened or saved "
               "it.\r\nDo you want to save over it?");
}

bool AskToSaveOverChangedFile(const QString& path, const QString& title) {
    return MsgBox(ChangedOnDiskMessage(path), 4 + 48, title) == vbYes;
}

DocumentFileState::DocumentFileState() {
    static const bool listening = [] {
        SetFileWrittenListener(&DocumentFileState::FileWritten);
        return true;
    }();
    (void)listening;
    States().push_back(this);
}

DocumentFileState::~DocumentFileState() {
    std::erase(States(), this);
}

void DocumentFileState::FileWritten(const QString& resolved, const FileIdentity& written) {
    for (DocumentFileState* state : States())
        if (state->identity_ && ResolvedSavePath(state->path_) == resolved)
            state->identity_ = written;
}

void DocumentFileState::Remember(const QString& path, const FileIdentity& identity) {
    path_ = path;
    identity_ = identity;
}

void DocumentFileState::Forget() {
    path_.clear();
    identity_.reset();
}

bool DocumentFileState::IsOwnFile(const QString& path) const {
    if (path.isEmpty() || path_.isEmpty()) return false;
    return QDir::cleanPath(path) == QDir::cleanPath(path_) ||
           ResolvedSavePath(path) == ResolvedSavePath(path_);
}

bool DocumentFileState::MaySaveOver(const QString& path, const QString& title,
                                    std::optional<FileIdentity>* found) const {
    std::optional<FileIdentity> now = CurrentFileIdentity(path);
    if (identity_ && now && *now != *identity_ && IsOwnFile(path)) {
        if (!AskToSaveOverChangedFile(path, title)) return false;
        // What the user agreed to replace: the file as it is after the answer.
        now = CurrentFileIdentity(path);
    }
    if (found) *found = now;
    return true;
}

}  // namespace zs
