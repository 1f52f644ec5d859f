#pragma once
// A window's file dialog, made the first time it is used. A file dialog is
// among the dearest widgets to make (its widget tree, the style's icons, and
// a file model that starts reading the current folder and typing its files),
// and the windows made at start-up seldom show theirs. Made on first use, it
// is the same dialog, with the same parent and settings, as one made with
// its window: whoever reaches it (`->`, or where a QFileDialog* is wanted)
// gets it made first.
//
// Every dialog made here is a FileDialog: a save dialog starts where the
// user's files are (FileDialogPlaces.h), not in the working folder.
#include <QFileDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vrx {

// A file dialog that, when it saves, starts in the folder of the data file in
// force, else in the folder last chosen in this dialog, else in the home
// folder. The dialog is known by its parent's and its own object names, so a
// dialog made anew for each use remembers its folder too. Open dialogs start
// where their window puts them.
class FileDialog : public QFileDialog {
public:
    explicit FileDialog(QWidget* parent = nullptr) : QFileDialog(parent) {}
    void setVisible(bool visible) override;
    void done(int result) override;
    // The name under which the dialog's last folder is kept: the one set,
    // else "<parent's object name>/<object name>".
    std::string PlaceName() const;
    void SetPlaceName(std::string name) { place_ = std::move(name); }

private:
    std::string place_;
};

class LazyFileDialog {
public:
    LazyFileDialog() = default;
    LazyFileDialog(const LazyFileDialog&) = delete;
    LazyFileDialog& operator=(const LazyFileDialog&) = delete;

    // Names the dialog's parent and what is set on the dialog when it is made.
    void Prepare(QWidget* parent, std::function<void(QFileDialog*)> setUp) {
        parent_ = parent;
        setUp_ = std::move(setUp);
    }

    // The two common kinds: a dialog that opens an existing file, and one
    // that saves (adding `defaultSuffix` to a name typed without one).
    void PrepareOpen(QWidget* parent, const char* name) {
        Prepare(parent, [name](QFileDialog* dialog) {
            dialog->setObjectName(name);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
        });
    }
    void PrepareSave(QWidget* parent, const char* name, const QString& defaultSuffix = {}) {
        Prepare(parent, [name, defaultSuffix](QFileDialog* dialog) {
            dialog->setObjectName(name);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            if (!defaultSuffix.isEmpty())
                dialog->setDefaultSuffix(defaultSuffix);
        });
    }

    // The dialog, made now if it is not yet.
    QFileDialog* Get() {
        if (!dialog_) {
            dialog_ = new FileDialog(parent_);
            if (setUp_)
                setUp_(dialog_);
            if (nameFilter_)
                dialog_->setNameFilter(*nameFilter_);
        }
        return dialog_;
    }
    QFileDialog* operator->() { return Get(); }
    operator QFileDialog*() { return Get(); }

    // Sets the name filter on the dialog, or keeps it for when it is made:
    // setting a filter (at every activation, in the language shown) is no
    // reason to make the dialog.
    void SetNameFilter(const QString& filter) {
        if (dialog_)
            dialog_->setNameFilter(filter);
        else
            nameFilter_ = filter;
    }

    bool IsMade() const { return !dialog_.isNull(); }

    // Shows the dialog modally: the chosen file (UTF-8), or an empty text
    // when the user cancels.
    std::string Choose() {
        QFileDialog* dialog = Get();
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return {};
        return dialog->selectedFiles().front().toStdString();
    }

private:
    QWidget* parent_ = nullptr;
    std::function<void(QFileDialog*)> setUp_;
    std::optional<QString> nameFilter_;
    QPointer<QFileDialog> dialog_; // a child of parent_
};

} // namespace vrx
