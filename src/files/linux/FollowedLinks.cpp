/*
 * Judges a link by its owner, then by the folder's mode.
 */
#include "FollowedLinks.h"

#include <unistd.h>

namespace fig {

bool mayFollowLink(const struct stat& link, const struct stat& folder)
{
    if (link.st_uid == ::geteuid() || link.st_uid == folder.st_uid)
        return true;
    // Mode 0775 leaves 0020, so refused; 0755 leaves 0.
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace fig
