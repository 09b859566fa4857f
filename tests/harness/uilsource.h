// A reader of the UIL source of the dialog layouts, for the layout tests.  It
// knows the subset of UIL that uil/xombdlg.uil and the files it includes are
// written in: the procedure, value, list and object sections; objects with
// arguments, callbacks and controls that name their children (no in-line
// children); argument lists included by name; translation tables; "include
// file 'name';" at the level of the sections, the name taken relative to the
// module's folder (as uil -I<that folder> does).
#ifndef UILSOURCE_H
#define UILSOURCE_H

#include <map>
#include <set>
#include <string>
#include <vector>

struct UilCallback {
  std::string reason;     // XmNactivateCallback
  std::string procedure;  // vga_close_cb
  std::string argument;   // the literal argument as written ('1'), or empty
};

struct UilObject {
  std::string name;
  std::string widget_class;  // XmForm, XmPushButton, ...
  bool is_private = false;
  std::vector<std::string> children;  // in the order of the controls list
  std::vector<UilCallback> callbacks;
  // The arguments with the lists it includes expanded, last definition
  // winning: name -> the value's tokens joined by single blanks (strings keep
  // their quotes).
  std::map<std::string, std::string> arguments;
  std::string file;  // where it is declared: "xombdlg.uil", "dialogs/sysw.uil"
  int line = 0;
};

struct UilModule {
  std::vector<std::string> procedures;  // declared in the procedure sections
  std::vector<std::string> included;    // the names of the included files, in order
  // The file each procedure, value and argument list is declared in.
  std::map<std::string, std::string> procedure_file, value_file, list_file;
  std::map<std::string, UilObject> objects;
  std::vector<std::string> object_order;  // as declared
  // Translation table values: value name -> the action names their strings use.
  std::map<std::string, std::vector<std::string>> translation_actions;
  std::vector<std::string> errors;  // what the reader could not follow
  std::set<std::string> module_settings;  // "names = case_sensitive", ...
};

// Reads a UIL file; unreadable or unparsable parts are listed in errors.
UilModule read_uil_module(const std::string &path);

// The text of a string argument ('Start' gives Start), or empty when the value
// is not a single string.
std::string uil_string_value(const std::string &value);

// The character of keysym('x'), or 0.
char uil_keysym_value(const std::string &value);

#endif
