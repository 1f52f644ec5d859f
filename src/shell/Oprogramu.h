#pragma once
// The about window: program name and version, the maker's address and links,
// and the maker's name moving on a small closed path while the window shows.
#include "shell/AboutAnimation.h"
#include "shell/FormBase.h"

#include <QPoint>

#include <functional>
#include <string>

class QLabel;
class QTimer;

namespace vrx {

// The maker's details shown by the about window (our own neutral choice).
struct MakerInfo {
    static constexpr const char* Name = "Sample Metering Works";
    static constexpr const char* Street = "Example Street 12";
    static constexpr const char* Town = "100 00 Sampletown";
    static constexpr const char* Phone = "+000 100 200 300";
    static constexpr const char* Fax = "+000 100 200 301";
    static constexpr const char* WebSite = "https://www.example.com/";
    static constexpr const char* ProductPage = "https://www.example.com/vrx20/";
    static constexpr const char* SupportPage = "https://www.example.com/vrx20/downloads/";
    static constexpr const char* ServiceMail = "service@example.com";
};

// Opens a web address, a mailto: link or a local file with the desktop's
// default application. Failures are not reported. Tests install their own
// opener to see what would be opened.
bool OpenShellTarget(const std::string& target);                     // false when no program took it
void SetShellOpener(std::function<bool(const std::string&)> opener); // nullptr: the desktop's

class TForm_oprogramu : public TFormBase {
    Q_OBJECT
public:
    explicit TForm_oprogramu(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose();
    void Timer1Timer();
    void Label2Click();
    void Label3Click();
    void Label12Click();
    void Label13Click();
    // Mouse over a link highlights it; over the picture resets all four.
    void LinkMouseMove(QLabel* link);
    void Image1MouseMove();

    // The picture and the texts, made with the window's contents.
    QLabel* Image1 = nullptr; // its picture is drawn before the first show
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr;
    QLabel* Label15 = nullptr;
    QLabel* Label16 = nullptr;
    QTimer* Timer1;

    const AboutAnimation& Animation() const { return animation_; }
    QPoint Label2Base() const { return label2Base_; }

protected:
    void BuildContents() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetLinkLook(QLabel* link, bool highlighted);
    AboutAnimation animation_;
    // Where the moving name rests.
    static constexpr QPoint Label2Home{32, 92};
    QPoint label2Base_;
};

extern TForm_oprogramu* Form_oprogramu;

} // namespace vrx
