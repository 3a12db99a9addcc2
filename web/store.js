// The editor's edits kept in IndexedDB, and the digests that tell files of
// one name apart.
//
// A record per table and the source it was made from or is edited with: its
// key the table's name, the source's name and digest and the digest of the
// table as first opened; the source (the editor's palette), the file as
// opened or last saved (base), the working colormap and the bytes last saved.
// The page's first version kept a record per table name alone, in the store
// "edits"; those records are carried into "tables" when the page opens.

import { MADE } from './commands.js';

let db = null;  // the open database, or null where the browser keeps nothing

// A digest of a file's bytes: SHA-256 where the browser offers it (a secure
// context: https, 127.0.0.1 or localhost), else two 32-bit FNV-1a hashes of
// other seeds and the length.
export const digest = async (bytes) => {
  if (window.crypto && crypto.subtle) {
    const hash = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return `sha256:${Array.from(hash, (b) => b.toString(16).padStart(2, '0')).join('')}`;
  }
  let a = 0x811c9dc5;
  let b = 0x01000193;
  for (const byte of bytes) {
    a = Math.imul(a ^ byte, 0x01000193);
    b = Math.imul(b ^ byte, 0x5bd1e995) ^ (b >>> 15);
  }
  const hex = (h) => (h >>> 0).toString(16).padStart(8, '0');
  return `fnv:${hex(a)}${hex(b)}:${bytes.length}`;
};

// Opens the database (null where it cannot be had) and keeps it for the
// calls below.
export const openStore = () => new Promise((resolve) => {
  let request;
  try {
    request = indexedDB.open('colormap-kit', 2);
  } catch (err) {
    resolve(null);
    return;
  }
  request.onupgradeneeded = () => {
    if (!request.result.objectStoreNames.contains('tables')) {
      request.result.createObjectStore('tables', { keyPath: 'key' });
    }
  };
  request.onsuccess = () => {
    // Another tab that upgrades or deletes the store is let go.
    request.result.onversionchange = () => { request.result.close(); db = null; };
    resolve(request.result);
  };
  request.onerror = () => resolve(null);
}).then((opened) => { db = opened; });

const storeCall = (mode, call, name = 'tables') => new Promise((resolve, reject) => {
  if (!db) { reject(new Error('this browser keeps no edits here')); return; }
  const request = call(db.transaction(name, mode).objectStore(name));
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

export const keep = (record) => storeCall('readwrite', (tables) => tables.put(record));
export const forget = (key) => storeCall('readwrite', (tables) => tables.delete(key));
export const kept = (key) => storeCall('readonly', (tables) => tables.get(key));
export const allKept = () => storeCall('readonly', (tables) => tables.getAll());

// The record of a table opened with a source {name, bytes, digest}; made
// when the page made it.
export const makeRecord = async (name, bytes, made, source) => {
  const origin = await digest(bytes);
  return {
    key: JSON.stringify([name, source.name, source.digest, origin]),
    name, made, base: bytes, working: bytes, saved: null, time: Date.now(),
    paletteName: source.name, palette: source.bytes,
  };
};

// The records of a name alone, each under its table and source, then gone
// from the old store in the same transaction; a tab closed before the end
// leaves them there for the next visit.
export const carryOver = async () => {
  if (!db || !db.objectStoreNames.contains('edits')) return;
  const old = await storeCall('readonly', (edits) => edits.getAll(), 'edits');
  if (!old.length) return;
  const carried = [];
  for (const record of old) {
    const source = { name: record.paletteName, bytes: record.palette,
      digest: await digest(record.palette || new Uint8Array(0)) };
    const made = MADE.includes(record.name);
    carried.push({ ...await makeRecord(record.name, record.base, made, source),
      working: record.working, saved: record.saved, time: record.time });
  }
  await new Promise((resolve, reject) => {
    const move = db.transaction(['tables', 'edits'], 'readwrite');
    for (const record of carried) move.objectStore('tables').put(record);
    move.objectStore('edits').clear();
    move.oncomplete = resolve;
    move.onerror = () => reject(move.error);
  });
};

// Two byte arrays of the same bytes.
export const same = (a, b) => {
  if (!a || !b || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
};

export const unsaved = (record) => !same(record.working, record.base);

// "colormap.lmp of Plasma.gpl" for a table the page made, "map.lmp with
// Plasma.gpl" for a file opened with that palette.
export const title = (record) =>
  `${record.name} ${record.made ? 'of' : 'with'} ${record.paletteName}`;
