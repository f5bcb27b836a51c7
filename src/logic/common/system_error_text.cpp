/*
 * Turns an errno value into a short Japanese message. ENOSPC is the one code that needs a second
 * look: it can mean no free space or no free file entries, so the folder's file system is queried
 * to choose the text.
 */
#include "logic/common/system_error_text.h"

#include <cerrno>
#include <string>

#ifndef _WIN32
#include <sys/statvfs.h>
#endif

namespace vorn {

namespace {

bool noFileEntriesLeft(const std::filesystem::path& folder) {
#ifdef _WIN32
    (void)folder;
    return false;
#else
    struct statvfs s {};
    // Some file systems report 0 total entries because they have no fixed number; f_files > 0
    // keeps those from looking exhausted. An empty folder or a failed query gives the disk-full
    // text.
    return !folder.empty() && ::statvfs(folder.c_str(), &s) == 0 && s.f_files > 0 &&
           s.f_favail == 0;
#endif
}

}  // namespace

std::u16string systemErrorText(int err, const std::filesystem::path& folder) {
    switch (err) {
        case ENOSPC:
            return noFileEntriesLeft(folder) ? u"ファイルを作れる数の上限に達しています"
                                             : u"ディスクに空きがありません";
#ifdef EDQUOT
        case EDQUOT:
            return u"ディスクの使用量の上限を超えています";
#endif
        case EROFS:
            return u"読み取り専用のドライブです";
        case EACCES:
        case EPERM:
            return u"アクセスする権限がありません";
        case ENOENT:
            return u"ファイルまたはフォルダがありません";
        case ENOTDIR:
            return u"フォルダではありません";
        case EISDIR:
            return u"フォルダです";
        case EIO:
            return u"読み書きに失敗しました";
        case EMFILE:
        case ENFILE:
            return u"開いているファイルが多すぎます";
        case ENAMETOOLONG:
            return u"名前が長すぎます";
        case ELOOP:
            return u"シンボリックリンクが循環しています";
        case ENOMEM:
            return u"メモリが足りません";
        default: {
            const std::string n = std::to_string(err);
            // The digits are ASCII, so widening them char by char gives valid UTF-16.
            return u"エラー番号 " + std::u16string(n.begin(), n.end());
        }
    }
}

}  // namespace vorn
