#include "app/TFormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPalette>
#include <QVBoxLayout>

#include "app/MenuMnemonics.h"
#include "common/Dialogs.h"
#include "common/FileNames.h"
#include "common/QtText.h"
#include "common/SavedBounds.h"
#include "common/SideFileTrouble.h"
#include "common/TStatusBarPanels.h"
#include "common/path_text.h"
#include "core/BackgroundLoad.h"
#include "core/FileDisplay.h"
#include "core/FileOpenCommands.h"
#include "core/FileWatchCommands.h"
#include "core/MenuOptions.h"
#include "dialogs/DialogCommands.h"
#include "filer/CompanionLookCommands.h"
#include "filer/FilerCommands.h"
#include "filer/window_list.h"
#include "keys/KeyCommands.h"
#include "keys/command_catalogue.h"
#include "launcher/LauncherCommands.h"
#include "settings/ini_file.h"
#include "settings/recent_history.h"
#include "settings/settings_schema.h"
#include "settings/side_files.h"
#include "settings/string_list_file.h"
#include "table/CopyCommands.h"
#include "table/CsvTableModel.h"
#include "table/DisplayCommands.h"
#include "table/HighLightCommands.h"
#include "table/ListLook.h"
#include "table/LongWork.h"
#include "table/PagingCommands.h"
#include "table/RowViewCommands.h"
#include "table/SearchCommands.h"
#include "table/TableCommands.h"
#include "table/paging.h"

namespace vornui {

namespace k = vorn::keys;

namespace {

const QString kNoSearchHit = QStringLiteral("行:      桁:  ");

vorn::IniFile settings() {
    return vorn::IniFile(vorn::settingsFilePath());
}

// Home and End, with or without Ctrl, go to the first and last row; the columns in
// view stay. By themselves a table's keys would move along the row, and with Ctrl
// to its last column too. True when the key was taken.
bool listKeyToRowEnds(QTableView& list, QEvent* e) {
    const auto* k = static_cast<QKeyEvent*>(e);
    if ((k->key() != Qt::Key_Home && k->key() != Qt::Key_End) ||
        (k->modifiers() & Qt::AltModifier) != 0) {
        return false;
    }
    selectRowKeepingColumns(list, k->key() == Qt::Key_Home ? 0 : list.model()->rowCount() - 1);
    return true;
}

}  // namespace

TFormMain::TFormMain(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), args_(std::move(arguments)) {
    // Until the window is on the screen: a notice before it would stand alone.
    holdMessages();
    if (args_.size() == 1 || args_.size() == 2) {
        startFile_ = vorn::ShownFileMark::of(vorn::namePath(u16(args_.back())));
    }
    // Files dropped from the desktop open here.
    setAcceptDrops(true);
    buildWindow();
    fileOpen_ = new FileOpenCommands(*this, *Timer2);
    launcher_ = new LauncherCommands(*this);
    keyCommands_ = new KeyCommands(*this);
    table_ = new TableCommands(*this, *ComboBox1);
    work_ = new LongWork(*this);
    copy_ = new CopyCommands(*this, *work_);
    rowViews_ = new RowViewCommands(*this, *work_, *ComboBox1);
    highlight_ = new HighLightCommands(*this);
    paging_ = new PagingCommands(*this, *table_);
    display_ = new DisplayCommands(*this, *table_);
    fileWatch_ = new FileWatchCommands(*this, *paging_);
    shown_ = std::make_unique<FileDisplay>(
        *this, FileDisplay::Parts{*table_, *highlight_, *fileWatch_, *rowViews_, *fileOpen_,
                                  *ComboBox1, *Timer4, *Timer5});
    buildMenus();
    wireControls();
    bounds_ = new BoundsKeeper(*this);
    options_ = std::make_unique<MenuOptions>(*this);
    filer_ = new FilerCommands(*this, *Timer8);
    filer_->wire();
    look_ = new CompanionLookCommands(*this);
    look_->wire();
    dialogs_ = new DialogCommands(*this, *look_);
    dialogs_->wire();
    resetSideFileReports();  // one message about the side files per start
    FormCreate();
    // Key preview: the window sees every key meant for its controls first.
    qApp->installEventFilter(this);
}

TFormMain::~TFormMain() {
    qApp->removeEventFilter(this);
    FormDestroy();
    releaseStartNotices(this);
}

void TFormMain::releaseStartNotices(const QWidget* goingAway) {
    if (holdingNotices_) {
        holdingNotices_ = false;
        releaseMessages(goingAway);
    }
}

bool TFormMain::listBusy() const {
    return table_->busy() || work_->running() || shown_->loading();
}

QAction* TFormMain::menuItem(const QString& name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// ---- layout -------------------------------------------------------------------

void TFormMain::buildWindow() {
    setWindowTitle(captionSuffix());
    setMinimumSize(800, 480);
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    StatusBar3 = new TStatusBarPanels(central);
    StatusBar3->setObjectName(QStringLiteral("StatusBar3"));
    v->addWidget(StatusBar3);

    ListView1 = new QTableView(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    model_ = new CsvTableModel(this);
    ListView1->setModel(model_);
    listLook_ = std::make_unique<ListLook>(*ListView1, *model_);
    model_->setDecoration(
        [this](int row, int column, int role) { return highlight_->paint(row, column, role); });
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->hide();
    ListView1->setWordWrap(false);
    ListView1->setShowGrid(true);
    ListView1->setHorizontalHeader(new CaptionHeader(ListView1));
    ListView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListView1->horizontalHeader()->setHighlightSections(false);
    // The width box goes down to 25 pixels whatever the font: Qt's own minimum follows it.
    ListView1->horizontalHeader()->setMinimumSectionSize(0);
    ListView1->installEventFilter(this);
    v->addWidget(ListView1, 1);

    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(71);
    auto* pv = new QVBoxLayout(Panel1);
    pv->setContentsMargins(6, 4, 6, 4);
    pv->setSpacing(4);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    pv->addLayout(row1);
    pv->addLayout(row2);

    ComboBox1 = new QComboBox(Panel1);
    for (int i = 0; i < vorn::kDispNumItems; ++i) {
        ComboBox1->addItem(QString::number(vorn::dispNumRows(i)));
    }
    ComboBox1->setMaxVisibleItems(30);
    auto* label1 = new QLabel(QStringLiteral("表示行数(&L):"), Panel1);
    label1->setBuddy(ComboBox1);
    ComboBox2 = new QComboBox(Panel1);
    for (int i = 0; i <= vorn::kColWidthLastIndex; ++i) {
        ComboBox2->addItem(QString::number(25 * (i + 1)));
    }
    ComboBox2->setMaxVisibleItems(20);
    auto* label2 = new QLabel(QStringLiteral("幅(&W):"), Panel1);
    label2->setBuddy(ComboBox2);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setReadOnly(true);
    // A file dropped on the search-hit field goes to the window like anywhere else.
    Edit1->setAcceptDrops(false);
    Edit1->setFocusPolicy(Qt::NoFocus);
    QPalette pal = Edit1->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    Edit1->setPalette(pal);
    row1->addWidget(label1);
    row1->addWidget(ComboBox1);
    row1->addSpacing(12);
    row1->addWidget(label2);
    row1->addWidget(ComboBox2);
    row1->addSpacing(12);
    row1->addWidget(Edit1);
    row1->addStretch(1);

    ButtonPrev = new QPushButton(QStringLiteral("前ﾍﾟｰｼﾞ(&R)"), Panel1);
    ButtonNext = new QPushButton(QStringLiteral("次ﾍﾟｰｼﾞ(&E)"), Panel1);
    ButtonSearchPrev = new QPushButton(QStringLiteral("前を検索(&P)"), Panel1);
    ButtonSearchNext = new QPushButton(QStringLiteral("次を検索(&N)"), Panel1);
    ButtonFitColumnWidth = new QPushButton(QStringLiteral("幅調整(&A)"), Panel1);
    ButtonCancel = new QPushButton(QStringLiteral("閉じる(&C)"), Panel1);
    for (QPushButton* b : {ButtonPrev, ButtonNext, ButtonSearchPrev, ButtonSearchNext,
                           ButtonFitColumnWidth, ButtonCancel}) {
        b->setAutoDefault(false);
        row2->addWidget(b);
    }
    row2->addStretch(1);
    v->addWidget(Panel1);

    StatusBar2 = new TStatusBarPanels(central);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    v->addWidget(StatusBar2);
    setCentralWidget(central);

    auto makeTimer = [this](int ms, bool singleShot) {
        auto* t = new QTimer(this);
        t->setInterval(ms);
        t->setSingleShot(singleShot);
        return t;
    };
    Timer2 = makeTimer(200, true);
    Timer3 = makeTimer(1000, true);
    Timer4 = makeTimer(300, true);
    Timer5 = makeTimer(300, true);
    Timer8 = makeTimer(1000, false);
    connect(Timer2, &QTimer::timeout, this,
            [this] { showNotice(QStringLiteral("ファイルがありません")); });
    connect(Timer3, &QTimer::timeout, this, [this] {
        showNotice(QStringLiteral("キーボード設定内容が変更になったので初期化しました"));
    });
    connect(Timer4, &QTimer::timeout, this,
            [this] { showNotice(QStringLiteral("改行(CrLf)までに、さらに改行(Lf)があります")); });
    connect(Timer5, &QTimer::timeout, this, [this] {
        showNotice(
            QStringLiteral("不正な文字を含んでいますので\r\n書き換え禁止ファイルとして扱います"));
    });
    ComboBox1->installEventFilter(this);
    ComboBox2->installEventFilter(this);
}

void TFormMain::wireControls() {
    connect(ButtonPrev, &QPushButton::clicked, paging_, &PagingCommands::MenuCsvListPrevClick);
    connect(ButtonNext, &QPushButton::clicked, paging_, &PagingCommands::MenuCsvListNextClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMain::MenuCsvListCloseClick);
    connect(ComboBox1, &QComboBox::activated, paging_, &PagingCommands::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, table_, &TableCommands::ComboBox2Change);
    connect(ButtonSearchNext, &QPushButton::clicked, this,
            [this] { search_->MenuCsvListSearchNextClick(); });
    connect(ButtonSearchPrev, &QPushButton::clicked, this,
            [this] { search_->MenuCsvListSearchPrevClick(); });
    connect(ButtonFitColumnWidth, &QPushButton::clicked, this,
            [this] { table_->MenuCsvListFitColumnWidthClick(); });
    connect(ListView1, &QTableView::clicked, this, [this] { search_->ListView1Click(); });
}

QAction* TFormMain::addItem(QMenu* menu, const QString& name, const QString& caption,
                            bool checkable) {
    auto* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setCheckable(checkable);
    items_[name] = a;
    return a;
}

void TFormMain::buildMenus() {
    // Captions of keyable commands come from the command catalogue.
    auto cat = [](const char16_t* item) {
        const auto* c = vorn::findCommandByMenuItem(item);
        return c ? qs(c->caption) : QString();
    };
    auto item = [&](QMenu* m, const char16_t* name, bool checkable = false) {
        return addItem(m, qs(name), cat(name), checkable);
    };
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    connect(item(file, u"MenuOpen"), &QAction::triggered, fileOpen_,
            &FileOpenCommands::MenuOpenClick);
    connect(item(file, u"MenuFileReload"), &QAction::triggered, fileWatch_,
            &FileWatchCommands::MenuFileReloadClick);
    connect(item(file, u"MenuFileFollow", true), &QAction::triggered, fileWatch_,
            &FileWatchCommands::MenuFileFollowClick);
    file->addSeparator();
    const std::array<void (LauncherCommands::*)(), 5> launch = {
        &LauncherCommands::MenuLauncherAuto1Click, &LauncherCommands::MenuLauncherAuto2Click,
        &LauncherCommands::MenuLauncherAuto3Click, &LauncherCommands::MenuLauncherAuto4Click,
        &LauncherCommands::MenuLauncherAuto5Click};
    for (int i = 1; i <= 5; ++i) {
        const std::u16string name = u"MenuLauncherAuto" + std::u16string(1, char16_t(u'0' + i));
        connect(item(file, name.c_str()), &QAction::triggered, launcher_,
                launch[static_cast<std::size_t>(i - 1)]);
    }
    file->addSeparator();
    for (int i = 1; i <= 6; ++i) {
        auto* a = addItem(file, QStringLiteral("MenuRecent%1").arg(i), QString());
        connect(a, &QAction::triggered, this, [this, i] { fileOpen_->MenuRecentClick(i); });
    }
    file->addSeparator();
    connect(item(file, u"MenuCsvListLoadAll", true), &QAction::triggered, this,
            [this] { table_->MenuCsvListLoadAllClick(); });
    connect(item(file, u"MenuCsvListFitColumnWidth"), &QAction::triggered, this,
            [this] { table_->MenuCsvListFitColumnWidthClick(); });
    connect(item(file, u"MenuAddHeader"), &QAction::triggered, this,
            [this] { table_->MenuAddHeaderClick(); });
    connect(item(file, u"MenuInitHeader"), &QAction::triggered, this,
            [this] { table_->MenuInitHeaderClick(); });
    file->addSeparator();
    connect(item(file, u"MenuCsvListCopyLine"), &QAction::triggered, copy_,
            &CopyCommands::MenuCsvListCopyLineClick);
    connect(item(file, u"MenuCsvListCopyCell"), &QAction::triggered, copy_,
            &CopyCommands::MenuCsvListCopyCellClick);
    connect(item(file, u"MenuCsvListCopyAll"), &QAction::triggered, copy_,
            &CopyCommands::MenuCsvListCopyAllClick);
    file->addSeparator();
    connect(item(file, u"MenuCsvListClose"), &QAction::triggered, this,
            &TFormMain::MenuCsvListCloseClick);

    QMenu* search = bar->addMenu(QStringLiteral("検索(&S)"));
    connect(item(search, u"MenuCsvListSearchWord"), &QAction::triggered, this,
            [this] { search_->MenuCsvListSearchWordClick(); });
    connect(item(search, u"MenuCsvListSearchNext"), &QAction::triggered, this,
            [this] { search_->MenuCsvListSearchNextClick(); });
    connect(item(search, u"MenuCsvListSearchPrev"), &QAction::triggered, this,
            [this] { search_->MenuCsvListSearchPrevClick(); });
    search->addSeparator();
    connect(item(search, u"MenuCsvListFilter", true), &QAction::triggered, rowViews_,
            &RowViewCommands::MenuCsvListFilterClick);
    connect(item(search, u"MenuCsvListSearchBeyondPage", true), &QAction::triggered, this,
            [this](bool on) { search_->MenuCsvListSearchBeyondPageClick(on); });

    QMenu* move = bar->addMenu(QStringLiteral("移動(&M)"));
    connect(item(move, u"MenuCsvListJump"), &QAction::triggered, paging_,
            &PagingCommands::MenuCsvListJumpClick);
    move->addSeparator();
    connect(item(move, u"MenuCsvListTop"), &QAction::triggered, paging_,
            &PagingCommands::MenuCsvListTopClick);
    connect(item(move, u"MenuCsvListPrev"), &QAction::triggered, paging_,
            &PagingCommands::MenuCsvListPrevClick);
    connect(item(move, u"MenuCsvListNext"), &QAction::triggered, paging_,
            &PagingCommands::MenuCsvListNextClick);
    connect(item(move, u"MenuCsvListEnd"), &QAction::triggered, paging_,
            &PagingCommands::MenuCsvListEndClick);

    QMenu* code = bar->addMenu(QStringLiteral("文字コード(&C)"));
    for (int i = 1; i <= 10; ++i) {
        auto* a = addItem(code, readItems()[i],
                          cat(reinterpret_cast<const char16_t*>(readItems()[i].utf16())), true);
        connect(a, &QAction::triggered, this,
                [this, i](bool on) { display_->MenuReadClick(i, on); });
    }
    code->addSeparator();
    connect(item(code, u"MenuReadAuto", true), &QAction::triggered, this,
            [this](bool on) { display_->MenuReadClick(0, on); });

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    connect(item(view, u"MenuCsvListHiLightNone", true), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListHiLightNoneClick(); });
    connect(item(view, u"MenuCsvListHiLightRow", true), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListHiLightRowClick(); });
    connect(item(view, u"MenuCsvListHiLightCol", true), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListHiLightColClick(); });
    view->addSeparator();
    connect(item(view, u"MenuStatusBarTopVisible", true), &QAction::triggered, this,
            [this](bool on) { display_->StatusBarVisibleClick(true, on); });
    connect(item(view, u"MenuStatusBarBottomVisible", true), &QAction::triggered, this,
            [this](bool on) { display_->StatusBarVisibleClick(false, on); });
    view->addSeparator();
    for (const QString& n : fileNameItems()) {
        connect(item(view, reinterpret_cast<const char16_t*>(n.utf16()), true), &QAction::triggered,
                this, [this, n](bool on) { display_->FileNameClick(n, on); });
    }
    view->addSeparator();
    connect(item(view, u"MenuCsvListSortAsc", true), &QAction::triggered, rowViews_,
            &RowViewCommands::MenuCsvListSortAscClick);
    connect(item(view, u"MenuCsvListSortDesc", true), &QAction::triggered, rowViews_,
            &RowViewCommands::MenuCsvListSortDescClick);
    connect(item(view, u"MenuCsvListSortOff"), &QAction::triggered, rowViews_,
            &RowViewCommands::MenuCsvListSortOffClick);
    view->addSeparator();
    const QStringList retCaptions = {QStringLiteral("改行文字 <Ret> (&T)"),
                                     QStringLiteral("改行文字 <Lf> (&F)"),
                                     QStringLiteral("改行文字 空白 (&E)")};
    for (int i = 0; i < 3; ++i) {
        const QString n = retMarkItems()[i];
        connect(addItem(view, n, retCaptions[i], true), &QAction::triggered, this,
                [this, n](bool on) { display_->RetMarkClick(n, on); });
    }

    QMenu* set = bar->addMenu(QStringLiteral("設定(&T)"));
    connect(item(set, u"MenuCsvListFontColor"), &QAction::triggered, display_,
            &DisplayCommands::MenuCsvListFontColorClick);
    connect(item(set, u"MenuCsvListBackColor"), &QAction::triggered, display_,
            &DisplayCommands::MenuCsvListBackColorClick);
    set->addSeparator();
    connect(item(set, u"MenuCsvListHiligtFile"), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListHiligtFileClick(); });
    connect(item(set, u"MenuCsvListFontColorHilightRow"), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListFontColorHilightRowClick(); });
    connect(item(set, u"MenuCsvListFontColorHilightCol"), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListFontColorHilightColClick(); });
    connect(item(set, u"MenuCsvListHiligtFileShow"), &QAction::triggered, this,
            [this] { highlight_->MenuCsvListHiligtFileShowClick(); });
    set->addSeparator();
    connect(item(set, u"MenuLauncherSetting"), &QAction::triggered, launcher_,
            &LauncherCommands::MenuLauncherSettingClick);
    set->addSeparator();
    for (const char16_t* n :
         {u"MenuCloseESCkey", u"MenuCloseENTERkey", u"MenuCloseQkey", u"MenuCloseXkey"}) {
        const QString name = qs(n);
        connect(item(set, n, true), &QAction::triggered, this,
                [this, name](bool on) { options_->store(name, on); });
    }
    set->addSeparator();
    connect(item(set, u"MenuCsvListKeyBoard"), &QAction::triggered, keyCommands_,
            &KeyCommands::MenuCsvListKeyBoardClick);
    set->addSeparator();
    addItem(set, QStringLiteral("MenuSameAsOlviView"),
            QStringLiteral("文字色(サイズ)と背景色、記号表示色はolviViewと同じ(&A)"), true);
    addItem(set, QStringLiteral("MenuParameter"), QStringLiteral("パラメータ設定(&I)..."));

    QMenu* csv = bar->addMenu(QStringLiteral("CSV設定(&Z)"));
    connect(item(csv, u"MenuCsvAuto", true), &QAction::triggered, display_,
            &DisplayCommands::MenuCsvAutoClick);
    connect(item(csv, u"MenuCsvEx1", true), &QAction::triggered, display_,
            &DisplayCommands::MenuCsvEx1Click);

    QMenu* ext = bar->addMenu(QStringLiteral("拡張(&W)"));
    item(ext, u"MenuTextSetFocus");
    item(ext, u"MenuFilerSetFocus");
    ext->addSeparator();
    item(ext, u"MenuParentShow");
    item(ext, u"MenuSendMessageToFiler");
    ext->addSeparator();
    item(ext, u"MenuShowLog");
    ext->addSeparator();
    item(ext, u"MenuSendTopToFiler", true);
    item(ext, u"MenuCloseWithFiler", true);

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    connect(item(help, u"MenuCsvListShowHelp"), &QAction::triggered, keyCommands_,
            &KeyCommands::MenuCsvListShowHelpClick);

    std::vector<QWidget*> controls;
    for (QWidget* w : Panel1->findChildren<QWidget*>())
        controls.push_back(w);
    new MenuMnemonics(*bar, controls);
}

// ---- lifecycle ----------------------------------------------------------------

void TFormMain::FormCreate() {
    for (QTimer* t : {Timer2, Timer3, Timer4, Timer5, Timer8})
        t->stop();
    st_.OlviHandle = 0;
    st_.IntSearchCol = -1;
    setWindowTitle(captionSuffix());

    std::u16string folderProblem;
    const std::filesystem::path folder = vorn::sideFileFolder(&folderProblem);
    if (!folderProblem.empty()) {
        reportSideFile(this, vorn::Error{folderProblem});
    }
    // What viewers killed while writing left behind.
    vorn::removeStaleTemporaries(folder);
    reportSideFile(this, settings().createIfMissing());
    // Read once: a large settings file is not parsed again for each key.
    vorn::IniSnapshot ini(vorn::settingsFilePath());
    st_.StrListHistory = vorn::loadHistory();
    st_.StrListRecent = vorn::loadRecent();

    listLook_->read(ini);
    options_->read(ini);
    ComboBox1->setCurrentIndex(ini.read(k::CsvList::DispNum));
    ComboBox2->setCurrentIndex(ini.read(k::CsvList::ColWidth));
    st_.IntMoveNum = vorn::dispNumRows(ComboBox1->currentIndex());

    st_.StrHighLightFileName = ini.read(k::CsvListHighLight::FileName);
    if (!st_.StrHighLightFileName.empty()) {
        if (auto words =
                vorn::readStringListFile(std::filesystem::path(st_.StrHighLightFileName))) {
            st_.StrListHighLight = std::move(*words);
        }
    }

    if (menuItem(QStringLiteral("MenuCsvListRetMarkRet"))->isChecked()) {
        st_.StrReturnMark = u"<Ret>";
    } else if (menuItem(QStringLiteral("MenuCsvListRetMarkLf"))->isChecked()) {
        st_.StrReturnMark = u"<Lf>";
    } else {
        st_.StrReturnMark.clear();
    }

    launcher_->SetMenuLauncher(ini);
    st_.StrLoadFolderFile = ini.read(k::Load::FolderFile);
    st_.StrOlviFMPath = ini.read(k::OlviFMFolder::Name);
    // The companion look needs the file manager's settings file.
    look_->uncheckWhenMissing();
    look_->SetSameAsOlviView();

    SetLoadIndexFromMenu();
    fileOpen_->SetMenuRecent();

    Edit1->setText(kNoSearchHit);
    for (TStatusBarPanels* bar : {StatusBar2, StatusBar3}) {
        bar->setPanelText(5, QString());
        bar->setPanelText(6, qs(st_.StrLoadChar));
        bar->setPanelText(7, qs(st_.StrLoadReturn));
        bar->setPanelText(8, QString());
    }
    StatusBar2->setShown(menuItem(QStringLiteral("MenuStatusBarBottomVisible"))->isChecked());
    StatusBar3->setShown(menuItem(QStringLiteral("MenuStatusBarTopVisible"))->isChecked());
    shown_->resetDisplayModes();

    const vorn::WindowBounds saved = readBounds(ini, k::FormMain);
    st_.FormPosLeft = saved.left;
    st_.FormPosTop = saved.top;
    st_.FormPosWidth = saved.width;
    st_.FormPosHeight = saved.height;
    st_.StrFormState = ini.read(k::FormMain.State);
    st_.FormPosRight = st_.FormPosLeft + st_.FormPosWidth;
    st_.FormPosButtom = st_.FormPosTop + st_.FormPosHeight;
    settingsSeen_ = ini.takeSeen();
    FormResize();
    // After the main window, as at program start: this one never shows. It reads the
    // settings as the start read them.
    search_ = new SearchCommands(*this, *Edit1, ini);
}

void TFormMain::setVisible(bool visible) {
    if (visible && !placed_) {
        placed_ = true;
        placeAtFirstShow();
    }
    QMainWindow::setVisible(visible);
}

// The first step of the first show, taken before the window is made on the screen.
void TFormMain::placeAtFirstShow() {
    const vorn::WindowBounds virt = virtualScreen();
    st_.MonitorTop = virt.top;
    st_.MonitorLeft = virt.left;
    st_.MonitorWidth = virt.width;
    st_.MonitorHeight = virt.height;
    st_.MonitorRight = st_.MonitorLeft + st_.MonitorWidth;
    st_.MonitorButtom = st_.MonitorTop + st_.MonitorHeight;
    placeAtBounds(*this, {st_.FormPosLeft, st_.FormPosTop, st_.FormPosWidth, st_.FormPosHeight},
                  {0, 0, 800, 480});
}

void TFormMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!shownOnce_) {
        shownOnce_ = true;
        FormShow();
        // After the show has put the window on the screen, not inside it.
        QMetaObject::invokeMethod(
            this, [this] { releaseStartNotices(); }, Qt::QueuedConnection);
    }
}

void TFormMain::FormShow() {
    if (keyCommands_->bindKeysAtFirstShow()) {
        Timer3->start();
    }

    // Columns: "No" as wide as the font asks, the fields as the width box says.
    listLook_->fitLineNumberColumn(true);
    table_->ComboBox2Change(ComboBox2->currentIndex());
    model_->clearRows();

    const int count = static_cast<int>(args_.size());
    if (count <= 1) {
        menuItem(QStringLiteral("MenuParentShow"))->setEnabled(false);
        menuItem(QStringLiteral("MenuSendMessageToFiler"))->setEnabled(false);
        if (count == 1 && isRegularFile(args_[0])) {
            openFromCommandLine(args_[0]);
        }
    } else if (count == 2) {
        menuItem(QStringLiteral("MenuOpen"))->setEnabled(false);
        const QString first = args_[0];
        if (first.left(5).toUpper() == QStringLiteral("HWND=")) {
            // "%h" and anything that is not a window handle mean no file manager.
            st_.OlviHandle = vorn::handleFromArgument(u16(first.mid(5)));
        }
        if (isRegularFile(args_[1])) {
            openFromCommandLine(args_[1]);
        }
    }

    st_.StrListLog.clear();
    st_.StrListLog.push_back(u"ParamCount");
    st_.StrListLog.push_back(u16(QString::number(count)));
    st_.StrListLog.push_back(u"");
    for (int i = 0; i < count && count <= 2; ++i) {
        st_.StrListLog.push_back(u16(QStringLiteral("ParamStr(%1)").arg(i + 1)));
        st_.StrListLog.push_back(u16(args_[i]));
        st_.StrListLog.push_back(u"");
    }
    logWindowsAtStart(st_.StrListLog, 20);

    ListView1->setFocus();
    if (menuItem(QStringLiteral("MenuCloseWithFiler"))->isChecked()) {
        Timer8->start();
    }
    startFile_ = {};  // opened: the file on display keeps its own mark
}

void TFormMain::logWindowsAtStart(std::vector<std::u16string> head, int triesLeft) {
    st_.StrListLog = head;
    filer_->logWindowsAtStart();
    const std::u16string own = vorn::handleText(static_cast<std::uint32_t>(winId()));
    const bool listed = std::find(st_.StrListLog.begin() + static_cast<std::ptrdiff_t>(head.size()),
                                  st_.StrListLog.end(), own) != st_.StrListLog.end();
    if (!listed && triesLeft > 0 && QGuiApplication::platformName() == QStringLiteral("xcb")) {
        // An X11 window manager lists the window only once it manages it, after the
        // first show: look again a moment later, for a second at most.
        QTimer::singleShot(50, this,
                           [this, head, triesLeft] { logWindowsAtStart(head, triesLeft - 1); });
        return;
    }
    // Where settings and lists are kept: beside a portable copy or in the user's config.
    st_.StrListLog.insert(st_.StrListLog.end(),
                          {u"SideFileFolder", vorn::sideFileFolder().u16string(), u""});
}

void TFormMain::closeEvent(QCloseEvent* e) {
    if (shown_->closeAfterLoad()) {
        e->ignore();
        return;
    }
    if (!closedOnce_) {
        closedOnce_ = true;
        FormClose();
    }
    e->accept();
}

void TFormMain::FormClose() {
    fileOpen_->UpdateHistory();
    filer_->closeTimeStep();
}

void TFormMain::FormDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    // One write for all: only what this viewer changed, so that the changes of other
    // viewers closing at the same time stand.
    vorn::IniBatch batch(&settingsSeen_);
    batch.update(k::CsvList::DispNum, ComboBox1->currentIndex());
    batch.update(k::CsvList::ColWidth, ComboBox2->currentIndex());
    options_->write(batch);
    batch.update(k::CsvListHighLight::FileName, st_.StrHighLightFileName);
    listLook_->write(batch);

    // The window's own place: the viewer closed last decides where the next one opens.
    bounds_->write(batch, k::FormMain);
    // The lists were written at each use; the program is ending, so a message is the
    // only trace of a lost setting.
    reportSideFile(nullptr, batch.commit(settings()));
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

void TFormMain::FormResize() {
    const int w = width();
    // Panels widen to hold a longer text: the last one a notice, the line count the
    // rows of the filter "N 行 / M 行".
    auto holding = [this](int panel, int least) {
        const QString text = StatusBar2->panelText(panel);
        return std::max(least, fontMetrics().horizontalAdvance(text) + 12);
    };
    const int last = holding(8, 40);
    const int count = holding(4, 70);
    const int widths[TStatusBarPanels::kPanels] = {
        w - 605 - count - last, 30, 70, 70, count, 120, 210, 120, last};
    for (TStatusBarPanels* bar : {StatusBar2, StatusBar3}) {
        for (int i = 0; i < TStatusBarPanels::kPanels; ++i)
            bar->setPanelWidth(i, widths[i]);
    }
    Edit1->setFixedWidth(std::max(w - 370, 0));
}

bool TFormMain::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Shortcut && watched->parent() == Panel1) {
        // A button's access key runs its command at once, each press: the click
        // animation would swallow presses that come within its 100 ms.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && !static_cast<QShortcutEvent*>(e)->isAmbiguous()) {
            button->click();
            return true;
        }
    }
    if (watched == ListView1 && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
        static_cast<QKeyEvent*>(e)->modifiers() == Qt::NoModifier && rowViews_->leaveFilter()) {
        return true;  // before the close on Esc: the filter is left first
    }
    if (watched == ListView1 && e->type() == QEvent::KeyPress && listKeyToRowEnds(*ListView1, e)) {
        st_.IntSearchCol = -1;
        return true;
    }
    // Keys for the menu bar (after Alt alone) or an open menu are theirs, not the window's.
    const bool menuHasKeys = QApplication::activePopupWidget() != nullptr ||
                             qobject_cast<QMenuBar*>(QApplication::focusWidget()) != nullptr;
    if (e->type() == QEvent::KeyPress && !menuHasKeys && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this) {
        if (FormKeyDown(static_cast<QKeyEvent*>(e))) {
            return true;
        }
    }
    if ((watched == ComboBox1 || watched == ComboBox2) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter and Esc in the boxes are swallowed: no beep, no close.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TFormMain::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) {
        e->acceptProposedAction();
    }
}

void TFormMain::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasUrls()) {
        e->acceptProposedAction();
    }
}

void TFormMain::dropEvent(QDropEvent* e) {
    e->acceptProposedAction();
    // The window that takes a drop comes to the front, restored if it was minimised.
    if (isMinimized()) {
        showNormal();
    }
    raise();
    activateWindow();
    fileOpen_->WMDropFiles(*e->mimeData());
}

// ---- keys -----------------------------------------------------------------------

bool TFormMain::FormKeyDown(QKeyEvent* e) {
    const auto mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool alone = mods == Qt::NoModifier;
    const int key = e->key();
    auto closeIf = [this, alone](const char* option) {
        if (alone && menuItem(QString::fromLatin1(option))->isChecked()) {
            close();
            return true;
        }
        return false;
    };
    switch (key) {
        case Qt::Key_Escape:
            return closeIf("MenuCloseESCkey");
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return closeIf("MenuCloseENTERkey");
        case Qt::Key_Q:
            return closeIf("MenuCloseQkey");
        case Qt::Key_X:
            return closeIf("MenuCloseXkey");
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The next search step starts again at the first field of the row.
            st_.IntSearchCol = -1;
            return false;
        default:
            return false;
    }
}

// ---- loading and display --------------------------------------------------------

void TFormMain::setPanelText(int panel, const QString& text) {
    StatusBar2->setPanelText(panel, text);
    StatusBar3->setPanelText(panel, text);
    if (panel == 8 || panel == 4) {
        FormResize();
    }
}

void TFormMain::showNotice(const QString& text) {
    dialogs().showMessage(this, text);
}

// The file and the rows shown are the display's; the features reach them through the view.
void TFormMain::SetLoadIndexFromMenu() {
    shown_->SetLoadIndexFromMenu();
}

bool TFormMain::LoadFile() {
    return shown_->LoadFile();
}

void TFormMain::InformationUpDate() {
    shown_->InformationUpDate();
}

void TFormMain::SetListData() {
    shown_->SetListData();
}

void TFormMain::showPage(int start, int end) {
    shown_->showPage(start, end);
}

void TFormMain::openFile(const QString& path, bool resetModes) {
    shown_->openFile(path, resetModes);
}

void TFormMain::openFromCommandLine(const QString& path) {
    // A full path, as from the other ways of opening: the file manager, the history
    // and the launcher do not share the working folder it was named in.
    openFile(qs(vorn::absoluteName(u16(path))), true);
}

void TFormMain::MenuCsvListCloseClick() {
    close();
}

}  // namespace vornui
