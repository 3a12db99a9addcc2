// The page's forms as the plain values commands.js takes, and its checks'
// problems said beside the boxes.

import { editorProblems, lumbrelProblems, mixelProblems, packelProblems, rampelProblems }
  from './commands.js';

// A box's text; a number box holding what is no number gives "?", which no
// check takes.
const field = (element) =>
  (element.validity && element.validity.badInput ? '?' : element.value.trim());

// A form's controls by name: a box's (or a chooser's) text, a checkbox's
// state, and for checkboxes sharing a name the values of those ticked, in
// the page's order.
export const controls = (form) => {
  const values = {};
  for (const element of form.elements) {
    const { name } = element;
    if (!name || name in values) continue;
    if (form.elements[name] instanceof RadioNodeList) {
      values[name] = [...form.elements[name]].filter((box) => box.checked).map((box) => box.value);
    } else {
      values[name] = element.type === 'checkbox' ? element.checked : field(element);
    }
  }
  return values;
};

// Says each problem beside its box and clears those mended; true when the
// form has none.
export const mark = (form, problems) => {
  for (const note of form.querySelectorAll('.problem')) note.remove();
  for (const element of form.querySelectorAll('[aria-invalid]')) {
    element.removeAttribute('aria-invalid');
  }
  for (const [name, words] of problems) {
    const element = form.elements[name];
    element.setAttribute('aria-invalid', 'true');
    const note = document.createElement('span');
    note.className = 'problem';
    note.dataset.for = name;
    note.textContent = words;
    element.closest('label, .group').after(note);
  }
  return problems.length === 0;
};

const PROBLEMS = { 'lumbrel-form': lumbrelProblems, 'mixel-form': mixelProblems,
  'rampel-form': rampelProblems, 'packel-form': packelProblems, 'editor-form': editorProblems };

// A form checked, its problems marked; true when it has none.
export const check = (form) => mark(form, PROBLEMS[form.id](controls(form)));

// The controls that start runs out of use while the editor runs (or the
// kit is not ready yet), and the editor's end button in use only then.
export const setForms = (disabled) => {
  const sets = '#source input, #source select, #lumbrel fieldset, #mixel fieldset, ' +
    '#rampel fieldset, #packel fieldset';
  for (const set of document.querySelectorAll(sets)) {
    set.disabled = disabled;
  }
  const choices = 'button.edit, button.take, select.opacity, #table-file';
  for (const button of document.querySelectorAll(choices)) {
    button.disabled = disabled;
  }
  document.querySelector('#editor-stop').disabled = !disabled;
  document.querySelector('#touch-keys').disabled = !disabled;
};
