// Opened from the disk, the page can load neither the kit nor its own
// modules (a browser fetches nothing for a file:// page): this says how to
// serve it instead and puts the controls out of use. A classic script,
// since a module would not load there either.
(() => {
  'use strict';

  // The command that serves the built page, as the README gives it.
  const SERVE = 'python3 -m http.server -d build/web 8000 --bind 127.0.0.1';
  const PLACE = 'http://127.0.0.1:8000/';

  if (location.protocol !== 'file:') return;
  if (window.kit) window.kit.ready.catch(() => {});
  const state = document.querySelector('#kit-state');
  state.className = 'bad';
  state.textContent = 'This page must be served, not opened as a file. In the kit\'s folder run ';
  const command = document.createElement('code');
  command.textContent = SERVE;
  state.append(command, ' and open ');
  const link = document.createElement('a');
  link.href = PLACE;
  link.textContent = PLACE;
  state.append(link, '.');
  for (const control of document.querySelectorAll('input, select, button')) {
    control.disabled = true;
  }
  document.body.dataset.busy = '0';
})();
