# The application title of a program file, as the program names itself: the file name without its
# folder, cut at its first ".", every character after the first in lower case. It captions the error
# boxes and is the class part of WM_CLASS.
#   . scripts/lib/title.sh; application_title build/app/ui/bankqueue    prints Bankqueue
application_title() {
  local name rest
  name=$(basename "$1")
  name=${name%%.*}
  rest=${name:1}
  printf '%s%s\n' "${name:0:1}" "${rest,,}"
}
