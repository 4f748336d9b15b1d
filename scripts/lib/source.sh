# The source archive of a commit, sourced by scripts/package and
# scripts/test. Usage: write_source_archive FOLDER [COMMIT] writes
# FOLDER/tarvock-VERSION.tar.gz from COMMIT (default HEAD) and prints its
# path. It holds the commit's files alone, whatever the work tree holds,
# under one folder tarvock-VERSION/, with the commit's time as every
# file's (git archive), and the commit itself in cmake/SourceCommit.txt
# (export-subst), which the build records; gzip -n writes no time, so one
# commit gives the same bytes wherever and whenever it is packed.
write_source_archive() {
  local folder=$1 commit=${2:-HEAD} version
  version=$(git show "$commit:CMakeLists.txt" |
            sed -n -E 's/^project\(Tarvock VERSION ([0-9.]+) .*/\1/p') || return 1
  if [ -z "$version" ]; then
    echo "source archive: no version in project() of $commit's CMakeLists.txt" >&2
    return 1
  fi
  local archive="$folder/tarvock-$version.tar.gz"
  git archive --format=tar --prefix="tarvock-$version/" "$commit" | gzip -n -9 >"$archive" ||
    return 1
  echo "$archive"
}
