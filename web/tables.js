// The source and the tables made from it shown: the picture dropped and its
// palette drawn on their canvases, each table file as lumpic's picture of
// it, and the downloads of them all.

import { BLEND_TABLE, HEADLESS, blendTableNames, editorLevels, lumpicCommand }
  from './commands.js';
import { enqueue, run } from './runs.js';

const $ = (selector) => document.querySelector(selector);

// ---- downloads -------------------------------------------------------------

export const blobUrl = (bytes, type = 'application/octet-stream') =>
  URL.createObjectURL(new Blob([bytes], { type }));

// Object URLs of the tables shown, let go when they are made again.
let shownUrls = [];

const shownUrl = (bytes, type) => {
  const url = blobUrl(bytes, type);
  shownUrls.push(url);
  return url;
};

export const downloadLink = (name, url, text) => {
  const link = document.createElement('a');
  link.className = 'download';
  link.download = name;
  link.href = url;
  link.textContent = text || `Download ${name}`;
  link.dataset.name = name;
  return link;
};

// Every table shown goes, with its downloads and their object URLs.
export const clearTables = () => {
  $('#tables').textContent = '';
  $('#palette-download').textContent = '';
  for (const url of shownUrls) URL.revokeObjectURL(url);
  shownUrls = [];
};

// ---- the source ------------------------------------------------------------

// The palette's 256 colours as 16 x 16 swatches, with its download; none
// when there is no palette.
export const showPalette = (bytes) => {
  const canvas = $('#palette');
  const download = $('#palette-download');
  download.textContent = '';
  $('#palette-shown').hidden = !bytes;
  if (!bytes) return;
  const context = canvas.getContext('2d');
  for (let i = 0; i < 256; i++) {
    context.fillStyle = `rgb(${bytes[3 * i]}, ${bytes[3 * i + 1]}, ${bytes[3 * i + 2]})`;
    context.fillRect((i % 16) * 16, Math.floor(i / 16) * 16, 16, 16);
  }
  download.append(downloadLink('palette.pal', shownUrl(bytes), 'Download the palette (768 bytes)'));
};

// The picture dropped as the kit reads it, each pixel in its palette's
// colour, whatever the file says of colour spaces or transparency, so the
// tables made from it are seen against what they were made from. A
// palette shows none.
export const showPicture = (picture) => {
  const figure = $('#picture');
  figure.hidden = !picture || picture.pixels.length === 0;
  if (figure.hidden) return;
  const canvas = figure.querySelector('canvas');
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  const shown = context.createImageData(picture.width, picture.height);
  for (let i = 0; i < picture.pixels.length; i++) {
    const index = picture.pixels[i];
    for (let c = 0; c < 3; c++) shown.data[4 * i + c] = picture.palette[3 * index + c];
    shown.data[4 * i + 3] = 255;
  }
  context.putImageData(shown, 0, 0);
};

// ---- the tables ------------------------------------------------------------

// A table figure: its caption with the file's download, and a frame for
// its picture.
const tableFigure = (name, bytes) => {
  const figure = document.createElement('figure');
  figure.dataset.name = name;
  const caption = document.createElement('figcaption');
  caption.append(`${name}, ${bytes.length} bytes `, downloadLink(name, shownUrl(bytes)));
  const frame = document.createElement('div');
  frame.className = 'picture';
  figure.append(caption, frame);
  $('#tables').append(figure);
  return { figure, caption, frame };
};

// lumpic's picture of a table file in the colours of the source {name,
// bytes}: {name, bytes} of the PNG, or null when it failed.
const tablePicture = async (source, name, bytes) => {
  const command = lumpicCommand(source.name, name);
  const [png] = command.outputs;
  const lumpic = await run(command, [source.bytes, bytes], HEADLESS);
  return lumpic && lumpic.status === 0 && lumpic.files[png] ?
    { name: png, bytes: lumpic.files[png] } : null;
};

const pictureImage = (alt, png) => {
  const image = document.createElement('img');
  image.alt = alt;
  image.src = shownUrl(png, 'image/png');
  return image;
};

// A file made that is shown by its download alone; gives its figure.
export const showFile = (name, bytes) => tableFigure(name, bytes).figure;

// A file of shade levels, tint tables or translations, or an engine's file
// of them, shown as lumpic's picture in the colours of the palette {name,
// bytes} its entries are in, with its downloads, and Edit, which calls
// edit(name, bytes), where the editor opens it (editorLevels) and an edit
// is given; gives its figure.
export const showTable = async (palette, name, bytes, edit) => {
  const { figure, caption, frame } = tableFigure(name, bytes);
  if (edit && editorLevels(bytes) >= 1) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Edit';
    button.className = 'edit';
    button.addEventListener('click', () => edit(name, bytes));
    caption.append(' ', button);
  }
  const picture = await tablePicture(palette, name, bytes);
  if (!picture) return figure;
  const image = pictureImage(`${name} as a picture: one row a table, one column a colour`,
    picture.bytes);
  // A picture of a few tables (altmap.lmp's) gets taller rows, to be seen at all.
  image.addEventListener('load', () => {
    if (image.naturalHeight < 16) image.style.height = `${image.naturalHeight * 16}px`;
  });
  caption.append(' ', downloadLink(picture.name, shownUrl(picture.bytes)));
  frame.append(image);
  return figure;
};

// rampel's tables as showTable shows them and, when -S printed them, their
// index ranges below, one line a table, as text to copy.
export const showTranslations = async (palette, bytes, ranges, edit) => {
  const figure = await showTable(palette, 'remap.lmp', bytes, edit);
  if (ranges === null) return;
  const said = document.createElement('p');
  said.textContent = 'As index ranges (-S), one line a table:';
  const shown = document.createElement('pre');
  shown.className = 'ranges';
  shown.textContent = ranges.join('\n');
  figure.append(said, shown);
};

// A file of blend tables, one opacity's 256 x 256 picture at a time: a
// chooser over the opacities made, each picture made when first chosen
// (while the tables are not stale()).
export const showBlend = async (source, bytes, opacities, stale) => {
  const { figure, caption, frame } = tableFigure('tranmap.lmp', bytes);
  const chooser = document.createElement('select');
  chooser.className = 'opacity';
  chooser.setAttribute('aria-label', 'the opacity shown');
  opacities.forEach((p, i) => chooser.append(new Option(`${p} %`, String(i))));
  const shown = document.createElement('span');
  caption.append(' ', chooser, ' ', shown);
  const names = blendTableNames(opacities);
  const pictures = new Map();
  const show = async (i) => {
    if (!pictures.has(i)) {
      pictures.set(i, await tablePicture(source, names[i],
        bytes.slice(i * BLEND_TABLE, (i + 1) * BLEND_TABLE)));
    }
    const picture = pictures.get(i);
    if (!figure.isConnected || chooser.value !== String(i)) return;
    frame.textContent = '';
    shown.textContent = '';
    if (!picture) return;
    frame.append(pictureImage(`The blend table at ${opacities[i]} %: one row a background ` +
      'colour, one column a foreground colour', picture.bytes));
    shown.append(downloadLink(picture.name, shownUrl(picture.bytes)));
  };
  chooser.addEventListener('change', () => {
    if (!stale()) enqueue(() => show(Number(chooser.value)));
  });
  await show(0);
};
