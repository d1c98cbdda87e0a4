// The main window's menus, tool bar, interface styles, help and web pages.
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

// The program's web pages, one per topic.
struct WebPage {
    const char* topic;
    const char* address;
};
constexpr WebPage kWebPages[] = {
    {"site", "https://lixora.example/"},
    {"course-basic", "https://lixora.example/video/basic"},
    {"course-background", "https://lixora.example/video/background"},
    {"course-costume", "https://lixora.example/video/costume"},
    {"course-compare", "https://lixora.example/video/compare"},
    {"course-formats", "https://lixora.example/video/formats"},
    {"course-camera", "https://lixora.example/video/camera"},
    {"support", "https://lixora.example/support"},
    {"suggest", "https://lixora.example/forms/suggest"},
    {"bug", "https://lixora.example/forms/bug"},
};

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

void MainWindow::OpenWebPage(const char* topic) {
    for (const WebPage& page : kWebPages)
        if (std::string_view(page.topic) == topic && !QDesktopServices::openUrl(QUrl(page.address)))
            QMessageBox::warning(this, Q("Ликсора"),
                                 Q("Не удалось открыть страницу ") + page.address + Q("\nНа компьютере не найден браузер."));
}

void MainWindow::OpenHelp() {
    // The help ships as a page beside the program.
    const std::string help = folder_.HelpFile();
    if (!QFile::exists(Q(help))) {
        QMessageBox::warning(this, Q("Справка"), Q("Файл справки не найден: " + help));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(help))))
        QMessageBox::warning(this, Q("Справка"),
                             Q("Не удалось открыть справку: " + help + "\nНа компьютере не найден браузер."));
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(Q("Файл"));
    OpenPhotoItem = AddItem(file, "Открыть фото", "N6", QKeySequence("Ctrl+O"));
    connect(OpenPhotoItem, &QAction::triggered, this, &MainWindow::N6Click);
    connect(AddItem(file, "Недавние файлы", "MenuItem5", QKeySequence("Ctrl+N")), &QAction::triggered, this,
            [this]() { ShowRecents(0); });
    connect(AddItem(file, "Готовые фотографии", "N2"), &QAction::triggered, this, [this]() { ShowRecents(1); });
    AddItem(file, "Дистанционное управление", "Canon1");  // handled by CameraRemote
    file->addSeparator();
    AddLaterItem(file, "Сохранить файл", "SaveMen", QKeySequence("Ctrl+S"));
    connect(AddItem(file, "Передать во внешний редактор", "N18"), &QAction::triggered, this, &MainWindow::N18Click);
    QMenu* quick = file->addMenu(Q("Быстрое сохранение фото"));
    quick->setObjectName("QuickSaveMenu");
    AddLaterItem(quick, "BMP", "BMP1");
    AddLaterItem(quick, "TIFF", "IFF1");
    AddLaterItem(quick, "JPEG", "JPEG1");
    file->addSeparator();
    AddLaterItem(file, "Журнал действий", "JournalItem");
    AddLaterItem(file, "Настройки печати", "MenuItem6");
    AddLaterItem(file, "Печать", "MenPrint");
    file->addSeparator();
    connect(AddItem(file, "Выход", "ExitItem", QKeySequence(Qt::Key_F10)), &QAction::triggered, this,
            &QWidget::close);

    QMenu* EditMenu = bar->addMenu(Q("Правка"));
    EditMenu->setObjectName("EditMenu");
    AddItem(EditMenu, "Копировать", "CopyItem");
    AddItem(EditMenu, "Вставить", "PasteItem");
    EditMenu->menuAction()->setVisible(false);

    QMenu* photo = bar->addMenu(Q("Фотография"));
    auto* steps = new QActionGroup(this);
    const char* stepNames[4][2] = {{"Формат", "N4"}, {"Разметка", "N5"}, {"Обработка", "N7"}, {"Печать", "N8"}};
    for (int page = 0; page < 4; ++page) {
        StepItems[page] = AddItem(photo, stepNames[page][0], stepNames[page][1]);
        StepItems[page]->setCheckable(true);
        steps->addAction(StepItems[page]);
        connect(StepItems[page], &QAction::triggered, this, [this, page]() { N8Click(page); });
    }
    StepItems[kFormatPage]->setChecked(true);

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
    connect(AddItem(settings, "Калибровка монитора", "CalibrationItem"), &QAction::triggered, this, &MainWindow::N28Click);
    connect(AddItem(settings, "Полноэкранный просмотр", "FullScreenItem"), &QAction::triggered, this, &MainWindow::N23Click);
    connect(AddItem(settings, "Импорт костюмов из Photoshop", "CostumeImportItem"), &QAction::triggered, this,
            [this]() {
                if (costumeImport_) costumeImport_->exec();
            });
    AutoMarkupItem = AddItem(settings, "Размечать автоматически", "AutoMarkupItem");
    AutoMarkupItem->setCheckable(true);
    connect(AutoMarkupItem, &QAction::toggled, this, [this](bool on) {
        settings_.autoMarkup = on;
        markup_->SetAutoMarkupOnEntry(on);
    });
    QMenu* panels = settings->addMenu(Q("Показывать панели"));
    QAction* toolBarItem = AddItem(panels, "Панель инструментов", "ToolBarItem");
    toolBarItem->setCheckable(true);
    toolBarItem->setChecked(true);
    connect(toolBarItem, &QAction::toggled, this, [this](bool on) { Upana->setVisible(on); });
    BrowserItem = AddItem(panels, "Панель просмотра файлов", "BrowserItem");
    BrowserItem->setCheckable(true);
    connect(BrowserItem, &QAction::triggered, this, [this](bool on) { SetLeftPanelWidth(on ? 220 : 2); });

    QMenu* style = bar->addMenu(Q("Стиль"));
    style->setObjectName("StyleMainMenu");
    auto* upsGroup = new QActionGroup(this);
    for (const InterfaceStyle& s : InterfaceStyles()) {
        QAction* a = AddItem(style, s.caption, QString("Ups0%1").arg(s.item).toUtf8().constData());
        a->setCheckable(true);
        upsGroup->addAction(a);
        Ups[s.item] = a;
        connect(a, &QAction::triggered, this, [this, item = s.item]() { StyleItemClicked(item, false); });
    }

    QMenu* help = bar->addMenu(Q("Справка"));
    connect(AddItem(help, "Открыть справку", "HelpItem"), &QAction::triggered, this, &MainWindow::OpenHelp);
    connect(AddItem(help, "Сайт программы", "SiteItem"), &QAction::triggered, this, [this]() { OpenWebPage("site"); });
    QMenu* video = help->addMenu(Q("Видеоучебник"));
    const char* lessons[6][2] = {{"Базовый курс", "course-basic"},       {"Замена фона", "course-background"},
                                 {"Замена одежды", "course-costume"},    {"Сравнение фото", "course-compare"},
                                 {"Форматы документов", "course-formats"}, {"Передача снимков с камеры", "course-camera"}};
    for (auto& lesson : lessons)
        connect(AddItem(video, lesson[0], lesson[1]), &QAction::triggered, this,
                [this, topic = lesson[1]]() { OpenWebPage(topic); });
    connect(AddItem(help, "Техническая поддержка", "SupportItem"), &QAction::triggered, this,
            [this]() { OpenWebPage("support"); });
    connect(AddItem(help, "Предложить функцию", "SuggestItem"), &QAction::triggered, this,
            [this]() { OpenWebPage("suggest"); });
    connect(AddItem(help, "Сообщить об ошибке", "BugItem"), &QAction::triggered, this, [this]() { OpenWebPage("bug"); });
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
    Upana = addToolBar(Q("Панель инструментов"));
    Upana->setObjectName("Upana");
    Upana->setMovable(false);
    Upana->setFixedHeight(76);
    Upana->setIconSize(QSize(48, 48));
    auto button = [this](const char* name, const char* hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(Upana);
        b->setObjectName(name);
        b->setToolTip(Q(hint));
        b->setIcon(style()->standardIcon(icon));
        b->setFixedSize(65, 65);
        b->setAutoRaise(true);
        Upana->addWidget(b);
        return b;
    };
    QToolButton* open = button("sSpeedButton5", "Открыть фото", QStyle::SP_DialogOpenButton);
    connect(open, &QToolButton::clicked, OpenPhotoItem, &QAction::trigger);
    button("sSpeedButton6", "Сохранить", QStyle::SP_DialogSaveButton)->setEnabled(false);
    connect(button("sSpeedButton2", "Готовые фото", QStyle::SP_DirIcon), &QToolButton::clicked, this,
            [this]() { ShowRecents(1); });
    button("SbtPrint", "Печать фотографий", QStyle::SP_FileDialogDetailedView)->setEnabled(false);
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
        Bum[s.item] = a;
        connect(a, &QAction::triggered, this, [this, item = s.item]() { StyleItemClicked(item, true); });
    }
    styleButton->setMenu(styleMenu);
    styleButton->setPopupMode(QToolButton::InstantPopup);
    connect(button("sSpeedButton3", "Справка", QStyle::SP_DialogHelpButton), &QToolButton::clicked, this,
            &MainWindow::OpenHelp);
    QToolButton* video = button("sSpeedButton10", "Видеоучебник", QStyle::SP_MediaPlay);
    video->setIcon(PaintedIcon(DrawnIcon::Video));
    connect(video, &QToolButton::clicked, this, [this]() { OpenWebPage("course-basic"); });
    QToolButton* site = button("sSpeedButton4", "Сайт программы", QStyle::SP_DriveNetIcon);
    site->setIcon(PaintedIcon(DrawnIcon::Site));
    connect(site, &QToolButton::clicked, this, [this]() { OpenWebPage("site"); });
}

void MainWindow::SettleToolBarButtons() {
    // A button whose click opened a menu, a dialog or a message keeps its hover look when
    // the pointer has left meanwhile: every click and every menu closing looks again.
    for (QToolButton* b : Upana->findChildren<QToolButton*>()) {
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

void MainWindow::StyleItemClicked(int item, bool fromToolBarMenu) {
    // The two radio groups always show the same choice.
    auto& from = fromToolBarMenu ? Bum : Ups;
    auto& to = fromToolBarMenu ? Ups : Bum;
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
    if (skin != kStartSkin && Ups[1]) {
        const int item = StyleForSkin(skin).item;
        Ups[item]->setChecked(true);
        Bum[item]->setChecked(true);
    }
}

}  // namespace lixora
