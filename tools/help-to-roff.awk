# Turns one --help text of Qt's QCommandLineParser into man page source (after its usage line,
# which the caller handles). Lines indented by one to three spaces start an item ("term  text")
# and deeper-indented lines continue it; a line "Heading:" starts a part; other lines are text.
#   awk -v mode=main|command -f help-to-roff.awk
# In main mode "Options:" opens the page's OPTIONS section and other headings a subsection;
# in command mode (inside the command's subsection) headings are bold labels.

function escape(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    if (text ~ /^[.']/)
        text = "\\&" text
    return text
}

# "-o, --output <FILE>" -> bold names, italic value; other terms: bold first word.
function term(text,    out, rest, word, n) {
    if (text !~ /^-/) {
        n = index(text, " ")
        if (n == 0)
            return "\\fB" escape(text) "\\fR"
        return "\\fB" escape(substr(text, 1, n - 1)) "\\fR" escape(substr(text, n))
    }
    out = ""
    rest = text
    while (rest != "") {
        if (match(rest, /^<[^>]*>/)) {
            word = "\\fI" escape(substr(rest, 2, RLENGTH - 2)) "\\fR"
        } else if (match(rest, /^-[^ ,=<]*/)) {
            word = "\\fB" escape(substr(rest, 1, RLENGTH)) "\\fR"
        } else {
            match(rest, /^./)
            word = escape(substr(rest, 1, 1))
        }
        out = out word
        rest = substr(rest, RLENGTH + 1)
    }
    return out
}

function flush() {
    if (itemTerm != "") {
        print ".TP"
        print term(itemTerm)
        if (itemText != "")
            print escape(itemText)
    }
    itemTerm = ""
    itemText = ""
}

{ sub(/[ \t\r]+$/, "") }

$0 == "" {
    flush()
    paragraph = 1
    next
}

/^[A-Z][A-Za-z ]*:$/ {
    flush()
    heading = substr($0, 1, length($0) - 1)
    if (mode == "main" && heading == "Options")
        print ".SH OPTIONS"
    else if (mode == "main")
        print ".SS " escape(heading)
    else
        print ".PP\n\\fB" escape(heading) ":\\fR"
    paragraph = 0
    next
}

/^ ( ? ?)[^ ]/ {
    flush()
    line = $0
    sub(/^ +/, "", line)
    if (match(line, /  +/)) {
        itemTerm = substr(line, 1, RSTART - 1)
        itemText = substr(line, RSTART + RLENGTH)
    } else {
        itemTerm = line
    }
    paragraph = 0
    next
}

/^    / {
    line = $0
    sub(/^ +/, "", line)
    if (itemTerm != "") {
        itemText = itemText == "" ? line : itemText " " line
        next
    }
    print escape(line)
    next
}

{
    if (itemTerm != "" || paragraph)
        print ".PP"
    flush()
    print escape($0)
    paragraph = 0
}

END { flush() }
