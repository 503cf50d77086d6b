#pragma once
// A control created on a form, owned, named, parented and placed, in the steps
// a form description takes for each of its controls.

template <class T, class Form>
T& Place(Form& form, const char* name, int left, int top, int width, int height) {
  T& control = form.template Create<T>();
  control.SetName(name);
  control.SetParent(&form);
  control.SetBounds(left, top, width, height);
  return control;
}
