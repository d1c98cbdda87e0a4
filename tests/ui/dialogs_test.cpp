// The small fixed dialogs of the main window.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>

#include "ui/main/about_dialog.h"
#include "ui/main/shooting_rules_dialog.h"
#include "ui/widgets/qt_text.h"

using namespace lixora;

TEST(Dialogs, ShootingRulesShowTheThreeSections) {
    ShootingRulesDialog form;
    EXPECT_EQ(form.windowTitle(), Q("Ликсора в домашних условиях"));
    QStringList captions;
    for (const QGroupBox* group : form.findChildren<QGroupBox*>()) captions << group->title();
    EXPECT_EQ(captions, (QStringList{Q("Освещение"), Q("Фон"), Q("Качество снимка")}));
}

TEST(Dialogs, AboutLinksAskTheMainWindowForThePages) {
    AboutDialog about;
    EXPECT_EQ(about.windowTitle(), Q("О программе"));
    QSignalSpy site(&about, &AboutDialog::siteRequested);
    QSignalSpy support(&about, &AboutDialog::supportRequested);
    auto* siteLink = about.findChild<QLabel*>("SiteLink");
    auto* supportLink = about.findChild<QLabel*>("SupportLink");
    ASSERT_TRUE(siteLink && supportLink);
    EXPECT_TRUE(siteLink->text().contains(Q("Сайт программы")));
    EXPECT_TRUE(supportLink->text().contains(Q("Техническая поддержка")));
    emit siteLink->linkActivated("#");
    EXPECT_EQ(site.count(), 1);
    EXPECT_EQ(support.count(), 0);
    emit supportLink->linkActivated("#");
    EXPECT_EQ(support.count(), 1);
    EXPECT_FALSE(about.findChild<QLabel*>("Image1")->pixmap().isNull());
}
