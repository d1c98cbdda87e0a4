// The main window's menus, tool bar, interface styles and help pages.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QCursor>
#include <QTimer>
#include <QUrl>

#include "core/storage/file_search.h"
#include "core/workflow/help_pages.h"
#include "ui/editing/costume_import_window.h"
#include "ui/main/about_dialog.h"
#include "ui/main/main_window.h"
#include "ui/main/shooting_rules_dialog.h"
#include "ui/output/compare_window.h"
#include "ui/output/external_editor_dialog.h"
#include "ui/widgets/qt_text.h"
#include "ui/workflow/format_page.h"
#include "ui/workflow/markup_controller.h"

namespace lixora {

namespace {

QAction* AddItem(QMenu* menu, const char* caption, const char* name, const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(Q(caption));
    a->setObjectName(name);
    if (!keys.isEmpty()) a->setShortcut(keys);
    return a;
}

// A command whose window comes later: present, but not yet available.
QAction* AddLaterItem(QMenu* menu, const char* caption, const char* name, const QKeySequence& keys = {}) {
    QAction* a = AddItem(menu, caption, name, keys);
    a->setEnabled(false);
    return a;
}

}  // namespace

void MainWindow::OpenHelpTopic(HelpTopic topic) {
    const HelpPlace place = FindHelpPlace(folder_, topic);
    switch (place.kind) {
        case HelpPlace::Kind::WebAddress:
            if (!QDesktopServices::openUrl(QUrl::fromUserInput(Q(place.address))))
                QMessageBox::warning(this, Q("Ликсора"),
                                     Q("Не удалось открыть страницу " + place.address +
                                       "\nНа компьютере не найден браузер."));
            break;
        case HelpPlace::Kind::HelpPage: {
            QUrl page = QUrl::fromLocalFile(Q(place.address));
            if (!place.section.empty()) page.setFragment(Q(place.section));
            if (!QDesktopServices::openUrl(page))
                QMessageBox::warning(this, Q("Справка"),
                                     Q("Не удалось открыть справку: " + place.address +
                                       "\nНа компьютере не найден браузер."));
            break;
        }
        case HelpPlace::Kind::Nothing:
            QMessageBox::warning(this, Q("Справка"), Q(place.message));
            break;
    }
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(Q("Файл"));
    openPhotoItem_ = AddItem(file, "Открыть фото", "N6", QKeySequence("Ctrl+O"));
    connect(openPhotoItem_, &QAction::triggered, this, &MainWindow::ChooseAndOpenPhoto);
    connect(AddItem(file, "Недавние файлы", "MenuItem5", QKeySequence("Ctrl+N")), &QAction::triggered, this,
            [this]() { ShowRecents(0); });
    connect(AddItem(file, "Готовые фотографии", "N2"), &QAction::triggered, this, [this]() { ShowRecents(1); });
    AddItem(file, "Дистанционное управление", "Canon1");  // handled by CameraRemote
    file->addSeparator();
    AddLaterItem(file, "Сохранить файл", "SaveMen", QKeySequence("Ctrl+S"));
    connect(AddItem(file, "Передать во внешний редактор", "N18"), &QAction::triggered, this, &MainWindow::HandToExternalEditor);
    QMenu* quick = file->addMenu(Q("Быстрое сохранение фото"));
    quick->setObjectName("QuickSaveMenu");
    AddLaterItem(quick, "BMP", "BMP1");
    AddLaterItem(quick, "TIFF", "IFF1");
    AddLaterItem(quick, "JPEG", "JPEG1");
    AddLaterItem(file, "Сохранить для электронной подачи…", "webExportItem");
    connect(AddItem(file, "Пакетная обработка…", "batchItem"), &QAction::triggered, this, &MainWindow::OpenBatch);
    file->addSeparator();
    AddLaterItem(file, "Журнал действий", "JournalItem");
    AddLaterItem(file, "Настройки печати", "MenuItem6");
    AddLaterItem(file, "Печать", "MenPrint");
    file->addSeparator();
    connect(AddItem(file, "Выход", "ExitItem", QKeySequence(Qt::Key_F10)), &QAction::triggered, this,
            &QWidget::close);

    QMenu* editMenu = bar->addMenu(Q("Правка"));
    editMenu->setObjectName("EditMenu");
    AddItem(editMenu, "Копировать", "CopyItem");
    AddItem(editMenu, "Вставить", "PasteItem");
    editMenu->menuAction()->setVisible(false);

    QMenu* photo = bar->addMenu(Q("Фотография"));
    auto* steps = new QActionGroup(this);
    const char* stepNames[4][2] = {{"Формат", "N4"}, {"Разметка", "N5"}, {"Обработка", "N7"}, {"Печать", "N8"}};
    for (int page = 0; page < 4; ++page) {
        stepItems_[page] = AddItem(photo, stepNames[page][0], stepNames[page][1]);
        stepItems_[page]->setCheckable(true);
        steps->addAction(stepItems_[page]);
        connect(stepItems_[page], &QAction::triggered, this, [this, page]() { ShowStep(page); });
    }
    stepItems_[kFormatPage]->setChecked(true);

    QMenu* settings = bar->addMenu(Q("Настройки"));
    QAction* catalogueItem = AddItem(settings, "Каталог форматов", "N10", QKeySequence("Ctrl+K"));
    connect(catalogueItem, &QAction::triggered, formats_, &FormatPage::OpenCatalogue);
    connect(AddItem(settings, "Очистить окно сравнения", "N26", QKeySequence("Ctrl+E")), &QAction::triggered, this,
            [this]() {
                if (compare_) compare_->ClearSnapshots();
            });
    connect(AddItem(settings, "Указать внешний редактор", "N24"), &QAction::triggered, this, [this]() {
        if (externalEditor_) externalEditor_->ChooseEditor();
    });
    connect(AddItem(settings, "Калибровка монитора", "CalibrationItem"), &QAction::triggered, this, &MainWindow::CalibrateMonitor);
    connect(AddItem(settings, "Полноэкранный просмотр", "FullScreenItem"), &QAction::triggered, this, &MainWindow::ShowFullScreen);
    connect(AddItem(settings, "Импорт костюмов из Photoshop", "CostumeImportItem"), &QAction::triggered, this,
            [this]() {
                if (costumeImport_) costumeImport_->exec();
            });
    autoMarkupItem_ = AddItem(settings, "Размечать автоматически", "AutoMarkupItem");
    autoMarkupItem_->setCheckable(true);
    connect(autoMarkupItem_, &QAction::toggled, this, [this](bool on) {
        settings_.autoMarkup = on;
        markup_->SetAutoMarkupOnEntry(on);
    });
    QMenu* panels = settings->addMenu(Q("Показывать панели"));
    QAction* toolBarItem = AddItem(panels, "Панель инструментов", "ToolBarItem");
    toolBarItem->setCheckable(true);
    toolBarItem->setChecked(true);
    connect(toolBarItem, &QAction::toggled, this, [this](bool on) { toolBar_->setVisible(on); });
    browserItem_ = AddItem(panels, "Панель просмотра файлов", "BrowserItem");
    browserItem_->setCheckable(true);
    connect(browserItem_, &QAction::triggered, this, [this](bool on) { SetBrowserWidth(on ? 220 : 2); });

    QMenu* style = bar->addMenu(Q("Стиль"));
    style->setObjectName("StyleMainMenu");
    auto* upsGroup = new QActionGroup(this);
    for (const InterfaceStyle& s : InterfaceStyles()) {
        QAction* a = AddItem(style, s.caption, QString("Ups0%1").arg(s.item).toUtf8().constData());
        a->setCheckable(true);
        upsGroup->addAction(a);
        styleMenuItems_[s.item] = a;
        connect(a, &QAction::triggered, this, [this, item = s.item]() { ChooseStyle(item, false); });
    }

    QMenu* help = bar->addMenu(Q("Справка"));
    connect(AddItem(help, "Открыть справку", "HelpItem"), &QAction::triggered, this,
            [this]() { OpenHelpTopic(HelpTopic::Contents); });
    connect(AddItem(help, "Сайт программы", "SiteItem"), &QAction::triggered, this,
            [this]() { OpenHelpTopic(HelpTopic::Site); });
    QMenu* video = help->addMenu(Q("Видеоучебник"));
    const std::pair<const char*, HelpTopic> lessons[] = {
        {"Базовый курс", HelpTopic::LessonBasic},         {"Замена фона", HelpTopic::LessonBackground},
        {"Замена одежды", HelpTopic::LessonCostume},      {"Сравнение фото", HelpTopic::LessonCompare},
        {"Форматы документов", HelpTopic::LessonFormats}, {"Передача снимков с камеры", HelpTopic::LessonCamera}};
    for (const auto& [caption, topic] : lessons)
        connect(AddItem(video, caption, HelpSection(topic)), &QAction::triggered, this,
                [this, topic = topic]() { OpenHelpTopic(topic); });
    connect(AddItem(help, "Техническая поддержка", "SupportItem"), &QAction::triggered, this,
            [this]() { OpenHelpTopic(HelpTopic::Support); });
    connect(AddItem(help, "Предложить функцию", "SuggestItem"), &QAction::triggered, this,
            [this]() { OpenHelpTopic(HelpTopic::Suggest); });
    connect(AddItem(help, "Сообщить об ошибке", "BugItem"), &QAction::triggered, this,
            [this]() { OpenHelpTopic(HelpTopic::Bug); });
    help->addSeparator();
    connect(AddItem(help, "О программе", "AboutItem"), &QAction::triggered, this, [this]() {
        if (about_) about_->exec();
    });
}

namespace {

// Tool-bar pictures the platform's icon set lacks or draws too dark for the dark styles.
enum class DrawnIcon { Styles, Video, Site };

QIcon PaintedIcon(DrawnIcon kind) {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
        case DrawnIcon::Styles: {
            const QColor swatches[4] = {QColor(66, 133, 244), QColor(234, 67, 53), QColor(251, 188, 5),
                                        QColor(52, 168, 83)};
            p.setPen(QPen(QColor(40, 40, 40), 1.5));
            for (int i = 0; i < 4; ++i) {
                p.setBrush(swatches[i]);
                p.drawRoundedRect(QRectF(5 + (i % 2) * 20, 5 + (i / 2) * 20, 18, 18), 4, 4);
            }
            break;
        }
        case DrawnIcon::Video: {
            p.setPen(QPen(QColor(20, 90, 40), 2));
            p.setBrush(QColor(46, 160, 67));
            p.drawEllipse(QRectF(4, 4, 40, 40));
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawPolygon(QPolygonF({QPointF(19, 14), QPointF(35, 24), QPointF(19, 34)}));
            break;
        }
        case DrawnIcon::Site: {
            p.setPen(QPen(QColor(20, 60, 120), 2));
            p.setBrush(QColor(52, 120, 220));
            p.drawEllipse(QRectF(4, 4, 40, 40));
            p.setPen(QPen(Qt::white, 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(16, 5, 16, 38));
            p.drawLine(QPointF(5, 24), QPointF(43, 24));
            p.drawLine(QPointF(9, 14), QPointF(39, 14));
            p.drawLine(QPointF(9, 34), QPointF(39, 34));
            break;
        }
    }
    return QIcon(picture);
}

}  // namespace

void MainWindow::BuildToolBar() {
    toolBar_ = addToolBar(Q("Панель инструментов"));
    toolBar_->setObjectName("Upana");
    toolBar_->setMovable(false);
    toolBar_->setFixedHeight(76);
    toolBar_->setIconSize(QSize(48, 48));
    auto button = [this](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(toolBar_);
        b->setObjectName(name);
        b->setToolTip(Q(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setFixedSize(65, 65);
        b->setAutoRaise(true);
        toolBar_->addWidget(b);
        return b;
    };
    QToolButton* open = button("sSpeedButton5", "Открыть фото", QStyle::SP_DialogOpenButton);
    connect(open, &QToolButton::clicked, openPhotoItem_, &QAction::trigger);
    saveToolButton_ = button("sSpeedButton6", "Сохранить", QStyle::SP_DialogSaveButton);
    saveToolButton_->setEnabled(false);
    connect(button("sSpeedButton2", "Готовые фото", QStyle::SP_DirIcon), &QToolButton::clicked, this,
            [this]() { ShowRecents(1); });
    printToolButton_ = button("SbtPrint", "Печать фотографий", QStyle::SP_FileDialogDetailedView);
    printToolButton_->setEnabled(false);
    connect(button("sSpeedButton1", "Правила съёмки", QStyle::SP_MessageBoxInformation), &QToolButton::clicked, this,
            [this]() {
                if (shootingRules_) shootingRules_->exec();
            });
    QToolButton* styleButton = button("sSpeedButton9", "Стиль интерфейса", QStyle::SP_DesktopIcon);
    styleButton->setIcon(PaintedIcon(DrawnIcon::Styles));
    auto* styleMenu = new QMenu(styleButton);
    styleMenu->setObjectName("StyleMenu");
    auto* bumGroup = new QActionGroup(this);
    for (const InterfaceStyle& s : InterfaceStyles()) {
        QAction* a = AddItem(styleMenu, s.caption, QString("Bum0%1").arg(s.item).toUtf8().constData());
        a->setCheckable(true);
        bumGroup->addAction(a);
        toolBarStyleItems_[s.item] = a;
        connect(a, &QAction::triggered, this, [this, item = s.item]() { ChooseStyle(item, true); });
    }
    styleButton->setMenu(styleMenu);
    styleButton->setPopupMode(QToolButton::InstantPopup);
    connect(button("sSpeedButton3", "Справка", QStyle::SP_DialogHelpButton), &QToolButton::clicked, this,
            [this]() { OpenHelpTopic(HelpTopic::Contents); });
    QToolButton* video = button("sSpeedButton10", "Видеоучебник", QStyle::SP_MediaPlay);
    video->setIcon(PaintedIcon(DrawnIcon::Video));
    connect(video, &QToolButton::clicked, this, [this]() { OpenHelpTopic(HelpTopic::LessonBasic); });
    QToolButton* site = button("sSpeedButton4", "Сайт программы", QStyle::SP_DriveNetIcon);
    site->setIcon(PaintedIcon(DrawnIcon::Site));
    connect(site, &QToolButton::clicked, this, [this]() { OpenHelpTopic(HelpTopic::Site); });
}

void MainWindow::SettleToolBarButtons() {
    // A button whose click opened a menu, a dialog or a message keeps its hover look when
    // the pointer has left meanwhile: every click and every menu closing looks again.
    for (QToolButton* b : toolBar_->findChildren<QToolButton*>()) {
        auto settle = [b]() {
            QTimer::singleShot(0, b, [b]() {
                if (!b->rect().contains(b->mapFromGlobal(QCursor::pos()))) {
                    b->setAttribute(Qt::WA_UnderMouse, false);
                    b->setDown(false);
                    b->update();
                }
            });
        };
        connect(b, &QToolButton::clicked, b, settle);
        if (b->menu()) connect(b->menu(), &QMenu::aboutToHide, b, settle);
    }
}

void MainWindow::ChooseStyle(int item, bool fromToolBarMenu) {
    // The two radio groups always show the same choice.
    auto& from = fromToolBarMenu ? toolBarStyleItems_ : styleMenuItems_;
    auto& to = fromToolBarMenu ? styleMenuItems_ : toolBarStyleItems_;
    for (int i = 1; i <= 6; ++i) to[i]->setChecked(from[i]->isChecked());
    for (const InterfaceStyle& s : InterfaceStyles())
        if (s.item == item) ApplySkin(s.skin);
}

void MainWindow::ApplySkin(const std::string& skin) {
    skin_ = skin;
    const auto file = FindFileCaseInsensitive(folder_.SkinsFolder(), skin + ".qss");
    QString sheet;
    if (file) {
        QFile f(Q(*file));
        if (f.open(QIODevice::ReadOnly)) sheet = QString::fromUtf8(f.readAll());
    }
    QDir::setSearchPaths("skin", {Q(folder_.SkinsFolder())});  // pictures the sheets refer to
    if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
    qApp->setStyleSheet(sheet);
    if (skin != kStartSkin && styleMenuItems_[1]) {
        const int item = StyleForSkin(skin).item;
        styleMenuItems_[item]->setChecked(true);
        toolBarStyleItems_[item]->setChecked(true);
    }
}

}  // namespace lixora
