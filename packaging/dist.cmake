# Makes the source release, RELEASE.tar.gz in OUTPUT_DIR, of HEAD in
# SOURCE with GIT. git writes the archive under another name, which takes
# the release's only once git has succeeded: a release that git could not
# make, as in a checkout of another owner's, which it refuses, is no file
# at all, not an empty or an old one.
#
#   cmake -DGIT=... -DSOURCE=... -DRELEASE=... -DOUTPUT_DIR=... -P dist.cmake
set(release ${OUTPUT_DIR}/${RELEASE}.tar.gz)
set(partial ${release}.part)
file(REMOVE ${release} ${partial})
execute_process(COMMAND ${GIT} -C ${SOURCE} archive --format=tar.gz --prefix=${RELEASE}/ -o ${partial} HEAD
                RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${partial})
  message(FATAL_ERROR "dist: git could not archive HEAD of ${SOURCE}: no ${RELEASE}.tar.gz")
endif()
file(RENAME ${partial} ${release})
