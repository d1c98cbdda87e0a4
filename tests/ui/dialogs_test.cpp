// The small fixed dialogs of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleFactory>
#include <cstdlib>

#include "core/face/face_model.h"
#include "core/imaging/text_contrast.h"

#include "ui/main/about_dialog.h"
#include "ui/main/shooting_rules_dialog.h"
#include "ui/widgets/qt_text.h"

using namespace lixora;

// The sections are compared by title in the order findChildren returns them, so a renamed, added,
// dropped or reordered group box fails the whole list comparison.
TEST(Dialogs, ShootingRulesShowTheThreeSections) {
    ShootingRulesDialog form;
    EXPECT_EQ(form.windowTitle(), Q("Ликсора в домашних условиях"));
    QStringList captions;
    // findChildren searches recursively, so group boxes nested anywhere inside the form are
    // counted too.
    for (const QGroupBox* group : form.findChildren<QGroupBox*>()) captions << group->title();
    EXPECT_EQ(captions, (QStringList{Q("Освещение"), Q("Фон"), Q("Качество снимка")}));
}

TEST(Dialogs, AboutLinksAskTheMainWindowForThePages) {
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), Q("О программе"));
    // Both spies are attached before any link fires so every emission is counted. The dialog only
    // signals; the main window is the one that opens the pages.
    QSignalSpy site(&about, &AboutDialog::siteRequested);
    QSignalSpy support(&about, &AboutDialog::supportRequested);
    auto* siteLink = about.findChild<QLabel*>("SiteLink");
    auto* supportLink = about.findChild<QLabel*>("SupportLink");
    ASSERT_TRUE(siteLink && supportLink);
    EXPECT_TRUE(siteLink->text().contains(Q("Сайт программы")));
    EXPECT_TRUE(supportLink->text().contains(Q("Техническая поддержка")));
    // Emitting linkActivated directly runs the dialog's handler without a mouse. Only which signal
    // fires is checked here, not the "#" argument.
    emit siteLink->linkActivated("#");
    EXPECT_EQ(site.count(), 1);
    // The site link must raise its own signal and leave the support one silent.
    EXPECT_EQ(support.count(), 0);
    emit supportLink->linkActivated("#");
    EXPECT_EQ(support.count(), 1);
    // The dialog's picture label must carry a loaded pixmap.
    EXPECT_FALSE(about.findChild<QLabel*>("Image1")->pixmap().isNull());
}

// "О программе" names the face model the automatic markup reads, the one LIXORA_FACE_MODEL
// chooses when it is set.
TEST(Dialogs, AboutNamesTheFaceModelInUse) {
    ::unsetenv("LIXORA_FACE_MODEL");
    // With the variable unset, the default path from face_model.h is shown. endsWith lets the
    // dialog put a folder in front of it.
    EXPECT_TRUE(AboutDialog().FaceModelShown().endsWith(Q(kFaceModelPath)));
    ::setenv("LIXORA_FACE_MODEL", "/srv/models/faces.dat", 1);
    // The third argument 1 makes setenv overwrite any existing value. A new AboutDialog is built
    // so that it reads the variable again.
    EXPECT_TRUE(AboutDialog().FaceModelShown().endsWith(Q("/srv/models/faces.dat")));
    ::unsetenv("LIXORA_FACE_MODEL");
}

// "О программе" names the version the program was built as, and its links are readable on
// the background of every style.
TEST(Dialogs, AboutShowsTheVersionAndReadableLinksInEveryStyle) {
    {
        // The block ends this dialog's lifetime before the style and the sheets change below.
        AboutDialog about;
        EXPECT_EQ(about.findChild<QLabel*>("VersionLabel")->text(), Q("Версия " LIXORA_VERSION));
    }
    // The base style is set before any sheet, so every skin is painted over the same style.
    QApplication::setStyle(QStyleFactory::create("Fusion"));  // as the main window styles itself
    const QStringList skins = QDir(LIXORA_SOURCE_DIR "/data/Skins").entryList({"*.qss"});
    ASSERT_FALSE(skins.isEmpty());
    for (const QString& skin : skins) {
        QFile sheet(LIXORA_SOURCE_DIR "/data/Skins/" + skin);
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        AboutDialog about;
        about.show();
        QApplication::processEvents();
        // The pixel at (2, 2) of the grabbed dialog is taken as the background behind the links.
        const QRgb background = about.grab().toImage().pixel(2, 2);  // as painted
        for (const char* name : {"SiteLink", "SupportLink"}) {
            auto* link = about.findChild<QLabel*>(name);
            // When a link's rich text sets an inline color:#rrggbb, that colour is the one
            // measured. Otherwise the palette's Link role decides.
            const QRegularExpressionMatch styled = QRegularExpression("color:\\s*(#[0-9a-fA-F]{6})").match(link->text());
            const QColor colour = styled.hasMatch() ? QColor(styled.captured(1)) : link->palette().color(QPalette::Link);
            EXPECT_GE(ContrastRatio(background, colour.rgb()), kReadableTextContrast)
                << skin.toStdString() << " " << name << " " << colour.name().toStdString();
        }
    }
    // Clearing the sheet stops the last skin from affecting later tests in the same process.
    qApp->setStyleSheet(QString());
}
