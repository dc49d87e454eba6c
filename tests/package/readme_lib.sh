# The README's commands as its reader runs them, shared by the check that runs them on a fresh root
# (test_readme.sh) and the quick one that only reads them (test_readme_commands.sh).
#
# A command is a line of an indented code block (four spaces after a blank line); what follows a " #"
# is the reader's note, not part of it. Each has a kind, which says how the run goes:
#   run       run as it is, in the shell that ran the ones before (a cd carries over)
#   sudo      "sudo " and the command of the line before: the same for a user with sudo; checked, not run
#   clone     git clone REPOSITORY ...: REPOSITORY is the reader's copy of the repository
#   game      starts the game and waits for it to end: run on an X server, then quit with Esc
#   synopsis  a usage line (the program's name and its options in brackets): read, not run

# readme_pages SOURCE_DIR: the pages a reader follows, in the order they are read: the README, then
# the reference pages in docs/ it links to, by name.
readme_pages() {
    echo "$1/README.md"
    find "$1/docs" -maxdepth 1 -name '*.md' | LC_ALL=C sort
}

# readme_commands PAGE...: one line per command, "PAGE:LINE<TAB>COMMAND", in the pages' order, PAGE
# the page's file name under the source's top folder (README.md, docs/files.md).
readme_commands() {
    local page
    for page in "$@"; do
        awk -v page="$(basename "$(dirname "$page")")/$(basename "$page")" '
            BEGIN { sub(/^[^\/]*\/README\.md$/, "README.md", page) }
            /^    [^ ]/ && (previous == "" || code) {
                code = 1
                line = substr($0, 5)
                sub(/ +# .*$/, "", line)
                sub(/ +$/, "", line)
                print page ":" FNR "\t" line
                previous = $0
                next
            }
            { code = 0; previous = $0 }
        ' "$page"
    done
}

# readme_kind COMMAND: its kind, or "unknown" for a command no kind covers.
readme_kind() {
    case "$1" in
        "sudo "*) echo sudo ;;
        "git clone REPOSITORY "*) echo clone ;;
        "make run") echo game ;;
        "vektrel ["*|"vektrel-sim ["*) echo synopsis ;;
        "apt-get install "*|"apt-get remove "*|"cd "*|"make "*|"cmake "*|"ctest "*|"bash "*|"printf "*|"man "*) echo run ;;
        /usr/games/*|/usr/local/bin/*|build/*|"mkdir -p "*) echo run ;;
        *) echo unknown ;;
    esac
}
