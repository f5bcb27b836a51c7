/*
 * Builds the main window, makes one object for each feature and connects menus, buttons and boxes
 * to them; the features work on the shared state st_ and reach the window through its view. The
 * constructor lays out the controls, makes the features, builds and wires the menus, and ends with
 * FormCreate, which reads the settings. The first setVisible(true) places the window, shows it and
 * runs FormShow, where the command line is acted on. The first accepted close, or else the
 * destructor, writes the settings, guarded by a flag so that it happens once.
 */
#include "ui/app/TFormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QVBoxLayout>

#include "logic/common/path_text.h"
#include "logic/keys/command_catalogue.h"
#include "logic/settings/ini_file.h"
#include "logic/settings/settings_schema.h"
#include "logic/settings/side_files.h"
#include "logic/table/paging.h"
#include "ui/app/CommandLineStart.h"
#include "ui/app/MenuItemAccessibility.h"
#include "ui/app/MenuMnemonics.h"
#include "ui/common/Dialogs.h"
#include "ui/common/FileNames.h"
#include "ui/common/FixedColours.h"
#include "ui/common/MenuOptions.h"
#include "ui/common/QtText.h"
#include "ui/common/SavedBounds.h"
#include "ui/common/SettingsWrites.h"
#include "ui/common/SideFileTrouble.h"
#include "ui/common/StatusBars.h"
#include "ui/dialogs/DialogCommands.h"
#include "ui/file/DisplayCommands.h"
#include "ui/file/FileDisplay.h"
#include "ui/file/FileOpenCommands.h"
#include "ui/file/FileWatchCommands.h"
#include "ui/filer/CompanionLookCommands.h"
#include "ui/filer/FilerCommands.h"
#include "ui/keys/KeyCommands.h"
#include "ui/keys/WindowKeys.h"
#include "ui/launcher/LauncherCommands.h"
#include "ui/longwork/LongWork.h"
#include "ui/rowview/RowViewCommands.h"
#include "ui/search/HighLightCommands.h"
#include "ui/search/SearchCommands.h"
#include "ui/table/BlockSelection.h"
#include "ui/table/CopyCommands.h"
#include "ui/table/CsvTableModel.h"
#include "ui/table/CsvTableView.h"
#include "ui/table/ListLook.h"
#include "ui/table/PagingCommands.h"
#include "ui/table/TableCommands.h"
#include "ui/table/TableContextMenu.h"

namespace vornui {

namespace k = vorn::keys;

namespace {

const QString kNoSearchHit = QStringLiteral("行:      桁:  ");

}  // namespace

TFormMain::TFormMain(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), args_(std::move(arguments)) {
    // Until the window is on the screen: a notice before it would stand alone.
    holdMessages();
    if (const QString first = CommandLineOpen::firstFile(args_); !first.isEmpty()) {
        startFile_ = vorn::ShownFileMark::of(vorn::namePath(u16(first)));
    }
    // The order from here on matters, because the constructors are given dereferenced pointers.
    // The controls come first, as several features take ComboBox1; then work_ before copy_ and
    // rowViews_, table_ before paging_ and display_, and paging_ before fileWatch_.
    buildWindow();
    fileOpen_ = new FileOpenCommands(*this, st_, st_);
    launcher_ = new LauncherCommands(*this, st_, st_);
    keyCommands_ = new KeyCommands(*this, st_);
    table_ = new TableCommands(*this, *ComboBox1, st_, st_);
    work_ = new LongWork(*this);
    copy_ = new CopyCommands(*this, *work_, st_, st_);
    rowViews_ = new RowViewCommands(*this, *work_, *ComboBox1, {st_.rowView, st_, st_});
    highlight_ = new HighLightCommands(*this, st_);
    paging_ = new PagingCommands(*this, *table_, st_, st_);
    display_ = new DisplayCommands(*this, *table_, st_, st_);
    fileWatch_ = new FileWatchCommands(*this, *paging_, st_, st_);
    // Joins five of the features made above with the row box, so it can only be made after all of
    // them.
    shown_ = std::make_unique<FileDisplay>(
        *this, st_,
        FileDisplay::Parts{*table_, *highlight_, *fileWatch_, *rowViews_, *fileOpen_, *ComboBox1});
    buildMenus();
    installMenuItemReading();
    new BlockSelection(*ListView1);
    new TableContextMenu(*this);
    // Needs the items from buildMenus, since menuItem() ends the program for one that is not
    // built, and needs launcher_, which is used directly as a receiver.
    wireMenus();
    wireControls();
    bounds_ = new BoundsKeeper(*this);
    options_ = std::make_unique<MenuOptions>(*this);
    filer_ = new FilerCommands(*this, st_, st_, st_);
    filer_->wire();
    look_ = new CompanionLookCommands(*this, st_);
    look_->wire();
    dialogs_ = new DialogCommands(*this, *look_, st_);
    dialogs_->wire();
    // Takes references to the filer, the file opening, the paging and the options, so it comes
    // after them. It is put to work only in FormShow.
    commandLine_ = new CommandLineOpen(*this, {*filer_, *fileOpen_, *paging_, *options_, st_});
    resetSideFileReports();  // one message about the side files per start
    // Last of the building steps: it reads the settings into the features and the menu items, so
    // all of them must exist. Only search_ is still null here; FormCreate makes it.
    FormCreate();
    // Key preview: the window sees every key meant for its controls first.
    keys_->watchApplication();
}

TFormMain::~TFormMain() {
    work_->stop();  // no worker may look at the state once it goes
    keys_.reset();
    // The child widgets are deleted after this body, by the base class, so the boxes can still be
    // read here. After a normal close this returns at once.
    writeSettingsAtEnd();  // a window destroyed without a close
    // For a window that goes before the queued release of the first show has run; otherwise the
    // messages would stay held.
    releaseStartNotices(this);
}

// Pairs the one holdMessages() of the constructor with one release. It is called after the first
// show and again from the destructor; the flag makes the second call do nothing.
void TFormMain::releaseStartNotices(const QWidget* goingAway) {
    if (holdingNotices_) {
        holdingNotices_ = false;
        releaseMessages(goingAway);
    }
}

bool TFormMain::listBusy() const {
    return work_->running();
}

// Looks the item up by the number of its id. A missing item is a programming error and ends the
// program, so callers need no null check.
QAction* TFormMain::menuItem(MenuId id) const {
    QAction* item = items_[static_cast<std::size_t>(id)];
    if (item == nullptr)
        qFatal("menu item %d is not built", static_cast<int>(id));
    return item;
}

// Goes from the object name to the id and then through the other overload, so both lookups give
// the same item.
QAction* TFormMain::menuItem(const QString& name) const {
    const auto it = itemsByName_.find(name);
    if (it == itemsByName_.end())
        qFatal("no menu item %s", qPrintable(name));
    return menuItem(it->second);
}

// ---- layout -------------------------------------------------------------------

void TFormMain::buildWindow() {
    setWindowTitle(captionSuffix());
    setMinimumSize(800, 480);
    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    bars_ = std::make_unique<StatusBars>(*this, central);
    v->addWidget(&bars_->topWidget());

    ListView1 = new CsvTableView(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setAccessibleName(QStringLiteral("ファイルの内容"));
    model_ = new CsvTableModel(st_, this);
    ListView1->setModel(model_);
    listLook_ = std::make_unique<ListLook>(*ListView1, *model_);
    // highlight_ is still null at this point; the function reads the member when it is called. The
    // model must therefore not ask for a decoration before the constructor has made the feature.
    model_->setDecoration(
        [this](int row, int column, int role) { return highlight_->paint(row, column, role); });
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->hide();
    ListView1->setWordWrap(false);
    ListView1->setShowGrid(true);
    // The header settings follow the exchange: made before it, they would be lost with the old
    // header.
    ListView1->setHorizontalHeader(new CaptionHeader(ListView1));
    ListView1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ListView1->horizontalHeader()->setHighlightSections(false);
    // The width box goes down to 25 pixels whatever the font: Qt's own minimum follows it.
    ListView1->horizontalHeader()->setMinimumSectionSize(0);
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
    // The settings keep the index of the choice, not the number of rows. Items must stay in the
    // order of dispNumRows, since FormCreate turns the index back into rows with it.
    for (int i = 0; i < vorn::kDispNumItems; ++i) {
        ComboBox1->addItem(QString::number(vorn::dispNumRows(i)));
    }
    ComboBox1->setMaxVisibleItems(30);
    auto* label1 = new QLabel(QStringLiteral("表示行数(&L):"), Panel1);
    label1->setBuddy(ComboBox1);
    ComboBox2 = new QComboBox(Panel1);
    // Steps of 25 pixels: index 0 shows 25, index 3 shows 100. As with the rows, the index is what
    // the settings keep.
    for (int i = 0; i <= vorn::kColWidthLastIndex; ++i) {
        ComboBox2->addItem(QString::number(25 * (i + 1)));
    }
    ComboBox2->setMaxVisibleItems(20);
    auto* label2 = new QLabel(QStringLiteral("幅(&W):"), Panel1);
    label2->setBuddy(ComboBox2);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setReadOnly(true);
    Edit1->setAccessibleName(QStringLiteral("検索位置"));
    // A file dropped on the search-hit field goes to the window like anywhere else.
    Edit1->setAcceptDrops(false);
    // Neither a click nor Tab moves the focus here, so the keys stay with the control that had
    // them.
    Edit1->setFocusPolicy(Qt::NoFocus);
    QPalette pal = Edit1->palette();
    fixTextColours(pal, positionBoxText(), positionBoxFill());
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

    v->addWidget(&bars_->bottomWidget());
    setCentralWidget(central);

    // rowViews_ does not exist yet, so the function looks it up at the time of the call. The
    // watching itself starts only at the end of the constructor, when the features are there.
    keys_ = std::make_unique<WindowKeys>(
        *this, WindowKeys::Parts{*ListView1,
                                 *Panel1,
                                 {ComboBox1, ComboBox2},
                                 [this] { return rowViews_->leaveFilter(); },
                                 st_});
}

void TFormMain::wireControls() {
    connect(ButtonPrev, &QPushButton::clicked, paging_, &PagingCommands::MenuCsvListPrevClick);
    connect(ButtonNext, &QPushButton::clicked, paging_, &PagingCommands::MenuCsvListNextClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &TFormMain::MenuCsvListCloseClick);
    // activated is sent only for a choice made by the user, not for setCurrentIndex. Reading the
    // settings into the boxes therefore starts no paging and no change of widths; FormCreate and
    // FormShow do what is needed themselves.
    connect(ComboBox1, &QComboBox::activated, paging_, &PagingCommands::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, table_, &TableCommands::ComboBox2Change);
    // search_ is made later, in FormCreate. The functions capture the window and read the pointer
    // at the click; a direct connection to search_ here would get null.
    connect(ButtonSearchNext, &QPushButton::clicked, this,
            [this] { search_->MenuCsvListSearchNextClick(); });
    connect(ButtonSearchPrev, &QPushButton::clicked, this,
            [this] { search_->MenuCsvListSearchPrevClick(); });
    connect(ButtonFitColumnWidth, &QPushButton::clicked, this,
            [this] { table_->MenuCsvListFitColumnWidthClick(); });
    connect(ListView1, &QTableView::clicked, this, [this] { search_->ListView1Click(); });
}

void TFormMain::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto categories = vorn::commandCategories();
    QMenu* menu = nullptr;
    const MenuRow* previous = nullptr;
    for (const MenuRow& row : menuRows()) {
        // A new menu starts whenever the menu number changes, so the rows of one menu must stand
        // together; split up, they would give two menus with the same caption. A change of group
        // within a menu gives a separator. For example, the (menu, group) rows (0,0), (0,1), (1,1)
        // give a menu, a separator with the second item, then a new menu without a separator.
        if (previous == nullptr || row.menu != previous->menu) {
            menu = bar->addMenu(qs(categories[row.menu].menuCaption));
        } else if (row.group != previous->group) {
            menu->addSeparator();
        }
        previous = &row;
        const QString name = qs(menuItemName(row));
        auto* a = menu->addAction(qs(menuItemCaption(row)));
        a->setObjectName(name);
        a->setCheckable(row.check != Check::None);
        // Each item is filed twice, by id and by object name, for the two forms of menuItem(). An
        // id or a name used in two rows would keep only the later entry.
        items_[static_cast<std::size_t>(row.id)] = a;
        itemsByName_[name] = row.id;
    }
    // Taken once, at any depth below Panel1, so the panel has to be complete before the menus are
    // built. A control added later would not be in the list.
    std::vector<QWidget*> controls;
    for (QWidget* w : Panel1->findChildren<QWidget*>())
        controls.push_back(w);
    new MenuMnemonics(*bar, controls);
}

void TFormMain::wireMenus() {
    using M = MenuId;
    // Handlers may take the checked state or leave it out. Qt flips a checkable item before it
    // sends triggered, so a handler with a bool gets the new state, not the one before the click.
    // With the window as context, the connections end with it.
    auto on = [this](MenuId id, auto handler) {
        connect(menuItem(id), &QAction::triggered, this, handler);
    };
    on(M::Open, [this] { fileOpen_->MenuOpenClick(); });
    on(M::FileReload, [this] { fileWatch_->MenuFileReloadClick(); });
    on(M::FileFollow, [this](bool on) { fileWatch_->MenuFileFollowClick(on); });
    // The launcher has one method for each item instead of one with a number, so the table gives
    // them an index. It counts from 0 and launcherItem from 1: i = 0 joins item 1 to the first
    // method.
    const std::array<void (LauncherCommands::*)(), 5> launch = {
        &LauncherCommands::MenuLauncherAuto1Click, &LauncherCommands::MenuLauncherAuto2Click,
        &LauncherCommands::MenuLauncherAuto3Click, &LauncherCommands::MenuLauncherAuto4Click,
        &LauncherCommands::MenuLauncherAuto5Click};
    for (int i = 0; i < 5; ++i) {
        connect(menuItem(launcherItem(i + 1)), &QAction::triggered, launcher_,
                launch[static_cast<std::size_t>(i)]);
    }
    // Recent files count from 1 to 6. The number is captured by value, as i changes while the loop
    // runs on.
    for (int i = 1; i <= 6; ++i) {
        on(recentItem(i), [this, i] { fileOpen_->MenuRecentClick(i); });
    }
    on(M::CsvListLoadAll, [this] { table_->MenuCsvListLoadAllClick(); });
    on(M::CsvListFitColumnWidth, [this] { table_->MenuCsvListFitColumnWidthClick(); });
    on(M::AddHeader, [this] { table_->MenuAddHeaderClick(); });
    on(M::InitHeader, [this] { table_->MenuInitHeaderClick(); });
    on(M::CsvListCopyLine, [this] { copy_->MenuCsvListCopyLineClick(); });
    on(M::CsvListCopyCell, [this] { copy_->MenuCsvListCopyCellClick(); });
    on(M::CsvListCopyAll, [this] { copy_->MenuCsvListCopyAllClick(); });
    on(M::CsvListCopySelection, [this] { copy_->MenuCsvListCopySelectionClick(); });
    on(M::CsvListFitThisColumn, [this] { table_->MenuCsvListFitThisColumnClick(); });
    on(M::CsvListClose, [this] { MenuCsvListCloseClick(); });

    on(M::CsvListSearchWord, [this] { search_->MenuCsvListSearchWordClick(); });
    on(M::CsvListSearchNext, [this] { search_->MenuCsvListSearchNextClick(); });
    on(M::CsvListSearchPrev, [this] { search_->MenuCsvListSearchPrevClick(); });
    on(M::CsvListFilter, [this] { rowViews_->MenuCsvListFilterClick(); });
    on(M::CsvListFilterColumn, [this] { rowViews_->MenuCsvListFilterColumnClick(); });
    on(M::CsvListFilterNot, [this] { rowViews_->MenuCsvListFilterNotClick(); });
    on(M::CsvListFilterByCell, [this] { rowViews_->MenuCsvListFilterByCellClick(); });
    on(M::CsvListSearchBeyondPage,
       [this](bool on) { search_->MenuCsvListSearchBeyondPageClick(on); });

    on(M::CsvListJump, [this] { paging_->MenuCsvListJumpClick(); });
    on(M::CsvListTop, [this] { paging_->MenuCsvListTopClick(); });
    on(M::CsvListPrev, [this] { paging_->MenuCsvListPrevClick(); });
    on(M::CsvListNext, [this] { paging_->MenuCsvListNextClick(); });
    on(M::CsvListEnd, [this] { paging_->MenuCsvListEndClick(); });

    // Eleven items, codes 0 to 10, share one handler that gets its code and whether the click set
    // or cleared the check.
    for (int code = 0; code <= 10; ++code) {
        on(readItem(code), [this, code](bool on) { display_->MenuReadClick(code, on); });
    }

    on(M::CsvListHiLightNone, [this] { highlight_->MenuCsvListHiLightNoneClick(); });
    on(M::CsvListHiLightRow, [this] { highlight_->MenuCsvListHiLightRowClick(); });
    on(M::CsvListHiLightCol, [this] { highlight_->MenuCsvListHiLightColClick(); });
    on(M::StatusBarTopVisible, [this](bool on) { display_->StatusBarVisibleClick(true, on); });
    on(M::StatusBarBottomVisible, [this](bool on) { display_->StatusBarVisibleClick(false, on); });
    // The items of a choice share one handler, which needs both values: the id says which item was
    // clicked, and a click on the item already chosen arrives with its check cleared.
    for (MenuId id : choiceItems(Choice::FileName)) {
        on(id, [this, id](bool on) { display_->FileNameClick(id, on); });
    }
    on(M::CsvListSortAsc, [this] { rowViews_->MenuCsvListSortAscClick(); });
    on(M::CsvListSortDesc, [this] { rowViews_->MenuCsvListSortDescClick(); });
    on(M::CsvListSortOff, [this] { rowViews_->MenuCsvListSortOffClick(); });
    for (MenuId id : choiceItems(Choice::RetMark)) {
        on(id, [this, id](bool on) { display_->RetMarkClick(id, on); });
    }

    on(M::CsvListFontColor, [this] { display_->MenuCsvListFontColorClick(); });
    on(M::CsvListBackColor, [this] { display_->MenuCsvListBackColorClick(); });
    on(M::CsvListHiligtFile, [this] { highlight_->MenuCsvListHiligtFileClick(); });
    on(M::CsvListFontColorHilightRow,
       [this] { highlight_->MenuCsvListFontColorHilightRowClick(); });
    on(M::CsvListFontColorHilightCol,
       [this] { highlight_->MenuCsvListFontColorHilightColClick(); });
    on(M::CsvListHiligtFileShow, [this] { highlight_->MenuCsvListHiligtFileShowClick(); });
    on(M::LauncherSetting, [this] { launcher_->MenuLauncherSettingClick(); });
    // These five are plain on/off options without a feature command of their own, so a click only
    // hands the new state to options_.
    for (MenuId id :
         {M::CloseESCkey, M::CloseENTERkey, M::CloseQkey, M::CloseXkey, M::CsvListSortCodePoint}) {
        on(id, [this, id](bool on) { options_->store(id, on); });
    }
    on(M::CsvListKeyBoard, [this] { keyCommands_->MenuCsvListKeyBoardClick(); });

    on(M::CsvAuto, [this](bool on) { display_->MenuCsvAutoClick(on); });
    on(M::CsvEx1, [this](bool on) { display_->MenuCsvEx1Click(on); });

    on(M::CsvListShowHelp, [this] { keyCommands_->MenuCsvListShowHelpClick(); });
    // The companion look, the dialogs and the file manager's items are wired by their
    // features.
}

// ---- lifecycle ----------------------------------------------------------------

void TFormMain::FormCreate() {
    // What the start writes (the file where it is missing, the keys it sets) goes out
    // as one write at its end, or none when the file holds it all.
    settingsWrites().hold();
    st_.OlviHandle = 0;
    st_.IntSearchCol = -1;
    setWindowTitle(captionSuffix());

    prepareSideFileFolder(this);
    // Read once: a large settings file is not parsed again for each key.
    vorn::IniSnapshot ini(vorn::settingsFilePath());
    fileOpen_->read(ini);

    listLook_->read(ini);
    options_->read(ini);
    ComboBox1->setCurrentIndex(ini.read(k::CsvList::DispNum));
    ComboBox2->setCurrentIndex(ini.read(k::CsvList::ColWidth));
    // Set by hand, as setCurrentIndex above did not run ComboBox1Change.
    st_.IntMoveNum = vorn::dispNumRows(ComboBox1->currentIndex());
    st_.fieldColumns = ini.read(k::CsvList::FieldColumns);
    // The model gets the count as well as the state; the two must stay equal.
    model_->setFieldColumns(st_.fieldColumns);

    highlight_->read(ini);
    display_->takeReturnMarkFromMenu();

    launcher_->SetMenuLauncher(ini);
    look_->read(ini);

    shown_->SetLoadIndexFromMenu();
    fileOpen_->SetMenuRecent();

    Edit1->setText(kNoSearchHit);
    bars_->set(StatusPanel::ReadOnly, QString());
    bars_->set(StatusPanel::CharCode, qs(st_.StrLoadChar));
    bars_->set(StatusPanel::LineEnd, qs(st_.StrLoadReturn));
    bars_->set(StatusPanel::Notice, QString());
    // The check marks decide whether the bars are seen, so the settings must have reached the menu
    // before this. False stands for the bottom bar and true for the top one.
    bars_->setShown(false, menuItem(MenuId::StatusBarBottomVisible)->isChecked());
    bars_->setShown(true, menuItem(MenuId::StatusBarTopVisible)->isChecked());
    shown_->resetDisplayModes();

    readMainWindowBounds(ini, st_);
    settingsSeen_ = ini.takeSeen();
    // A window that is not shown gets no resize event, so the first layout is done by hand.
    FormResize();
    // After the main window, as at program start: this one never shows. It reads the
    // settings as the start read them.
    search_ = new SearchCommands(*this, *Edit1, ini, st_, st_, st_);
    // Ends the hold() from the top of this function. An early return between the two would leave
    // the writes held.
    reportSideFile(this, settingsWrites().release());
}

// Carries the start across the first show: place, show, then FormShow. Each part has its own flag,
// so hiding the window and showing it again repeats neither.
void TFormMain::setVisible(bool visible) {
    if (visible && !placed_) {
        // Set before the placing, so that a show called from within it would not place the window
        // a second time.
        placed_ = true;
        // The first step of the first show, taken before the window is made on the screen.
        placeMainWindowAtFirstShow(*this, st_, menuBar()->sizeHint().width());
    }
    QMainWindow::setVisible(visible);
    // The rest once the window is mapped, not from its show event, which comes before:
    // a large file's load then paints its progress in a window on the screen.
    if (visible && isVisible() && !shownOnce_) {
        // Set before FormShow, which may take long: another show during it must not start the
        // command line again.
        shownOnce_ = true;
        FormShow();
        // Queued, so the held messages come only after FormShow has returned and the event loop is
        // running. If the window is destroyed first, the call is dropped and the destructor
        // releases them.
        QMetaObject::invokeMethod(
            this, [this] { releaseStartNotices(); }, Qt::QueuedConnection);
    }
}

// Runs once, with the window on the screen. Keys and column widths are ready before the command
// line is acted on; the start log and the watching follow it.
void TFormMain::FormShow() {
    keyCommands_->bindKeysAtFirstShow();

    // Columns: "No" as wide as the font asks, the fields as the width box says.
    listLook_->fitLineNumberColumn(true);
    // Called directly with the index read in FormCreate, since setting the box sent no signal.
    // This is what first applies the saved width to the columns.
    table_->ComboBox2Change(ComboBox2->currentIndex());
    model_->clearRows();

    commandLine_->atFirstShow(args_);

    filer_->writeStartLog(args_);

    // After the command line, so that the list has the focus whatever the steps before did with
    // it.
    ListView1->setFocus();
    filer_->watchIfAsked();
    startFile_ = {};  // opened: the file on display keeps its own mark
}

void TFormMain::closeEvent(QCloseEvent* e) {
    // As long as this returns true the close is refused and nothing is saved or marked as done, so
    // a later close still goes through all the steps below.
    if (shown_->closeAfterLoad()) {
        e->ignore();
        return;
    }
    // A window can be closed more than once while it exists, as close() only hides it. Later
    // closes are accepted without touching the history or the settings again.
    if (!closedOnce_) {
        closedOnce_ = true;
        FormClose();
        writeSettingsAtEnd();
    }
    e->accept();
}

// Comes before writeSettingsAtEnd in closeEvent, and only there: a window destroyed without a
// close writes its settings but skips these two steps.
void TFormMain::FormClose() {
    fileOpen_->UpdateHistory();
    filer_->closeTimeStep();
}

// Reads the boxes and asks the features for their values, so it must run while they still exist,
// as it does from closeEvent and from the destructor's body. The message for a failed write gets
// no parent, because the window may be on its way out.
void TFormMain::writeSettingsAtEnd() {
    if (settingsWritten_)
        return;
    // Set before the write, so a failed one is reported once and not tried again by the destructor
    // after a close.
    settingsWritten_ = true;
    // One write for all: only what this viewer changed, so that the changes of other
    // viewers closing at the same time stand.
    const vorn::Status written = settingsWrites().atClose(settingsSeen_, [this](auto& batch) {
        // Both boxes give their index, the same form in which FormCreate reads them back.
        batch.update(k::CsvList::DispNum, ComboBox1->currentIndex());
        batch.update(k::CsvList::ColWidth, ComboBox2->currentIndex());
        options_->write(batch);
        highlight_->write(batch);
        listLook_->write(batch);
        // The window's own place: the viewer closed last decides where the next one opens.
        bounds_->write(batch, k::FormMain);
    });
    // The lists were written at each use; the program is ending, so a message is the
    // only trace of a lost setting.
    reportSideFile(nullptr, written);
}

void TFormMain::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

// Called from FormCreate and after each resize. The position field takes what the other controls
// of its row leave: 430 pixels in a window 800 wide, 630 in one 1000 wide. The lower bound of 0
// keeps a negative width from reaching Qt.
void TFormMain::FormResize() {
    bars_->layOut();
    Edit1->setFixedWidth(std::max(width() - 370, 0));
}

// ---- commands -------------------------------------------------------------------

void TFormMain::MenuCsvListCloseClick() {
    // Goes through closeEvent, so the menu item and the button can be refused, and save, just like
    // the window's own close button.
    close();
}

}  // namespace vornui
