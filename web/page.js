// The page: reads the picture, builds the command line the options stand
// for, and runs the converter and the previewer (quadrelle.js, the same C++
// as the programs) on files in their in-memory file system. It converts
// nothing itself: it shows what they print and offers what they write.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const work = '/work';
  let wasm = null;
  let picture = null;   // { name, bytes } of the file opened
  let drawn = null;     // { width, height, rgba } of the picture as the readers decode it
  let links = [];       // the object URLs of the downloads offered

  function start() {
    return createQuadrelle().then((module) => {
      wasm = module;
      wasm.FS.mkdir('/run');
      wasm.FS.mkdir(work);
      wasm.FS.chdir(work);
    });
  }
  let ready = start();

  // One call of an entry of web_entry.cpp, its arguments in /run/args.
  function call(entry, args) {
    const encoder = new TextEncoder();
    const parts = args.map((arg) => encoder.encode(arg + '\0'));
    const bytes = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    wasm.FS.writeFile('/run/args', bytes);
    return wasm['_quadrelle_' + entry]();
  }

  function readText(path) {
    try {
      return wasm.FS.readFile(path, { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  }

  function workFiles() {
    return wasm.FS.readdir(work).filter((name) => name !== '.' && name !== '..');
  }

  function clearWork() {
    for (const name of workFiles()) wasm.FS.unlink(work + '/' + name);
  }

  // Controls that do not apply to the options chosen are off, so that what
  // they hold neither counts nor stands in the way: the index and colour
  // only for their kind of see-through, the mask inside only with one, the
  // frames a row only with frames or copies, and with a whole screen
  // nothing of masks, frames or layouts.
  function updateControls() {
    const screen = $('screen').checked;
    const seeThrough = $('see-through').value;
    const off = (id, disabled) => {
      $(id).disabled = disabled;
    };
    for (const id of ['mode', 'see-through', 'frame-width', 'frame-height', 'shifts', 'dedup']) off(id, screen);
    off('see-through-index', screen || seeThrough !== 'index');
    off('see-through-color', screen || seeThrough !== 'color');
    off('interleave', screen || seeThrough === '');
    const frames = $('frame-width').value.trim() !== '' && $('frame-height').value.trim() !== '';
    off('columns', screen || (!frames && $('shifts').value === ''));
  }

  // The converter's arguments for the options chosen, as they would be
  // typed: the options, the file, and the mode unless it is the default.
  function converterArguments() {
    const args = [];
    // A whole screen has no mask, frames or layout.
    const screen = $('screen').checked;
    if (screen) {
      args.push('--screen');
    } else {
      const width = $('frame-width').value.trim();
      const height = $('frame-height').value.trim();
      if (width !== '' && height !== '') args.push('-f', width + 'x' + height);
      const seeThrough = $('see-through').value;
      if (seeThrough === 'index') args.push('-t', $('see-through-index').value.trim());
      if (seeThrough === 'color') args.push('-t', $('see-through-color').value.trim());
      if (seeThrough === 'alpha') args.push('-t', 'alpha');
      if ($('interleave').checked) args.push('--interleave');
      const shifts = $('shifts').value;
      if (shifts !== '') args.push('--shifts', shifts);
      if ($('dedup').checked) args.push('--dedup');
    }
    if ($('nearest').checked) args.push('--nearest');
    if ($('strict').checked) args.push('--strict');
    if ($('packing').value !== '') args.push($('packing').value);
    if ($('asm').checked) args.push('--asm');
    if ($('c-listing').checked) args.push('--c');
    // A name that starts with '-' would be read as an option.
    if (picture.name.startsWith('-')) args.push('--');
    args.push(picture.name);
    if (!screen && $('mode').value !== '0') args.push($('mode').value);
    return args;
  }

  function quoted(arg) {
    return /^[\w.,#/:=+-]+$/.test(arg) ? arg : "'" + arg.replace(/'/g, "'\\''") + "'";
  }

  // The conversion alone, from the picture written to the files read back.
  function runConverter(args) {
    const start = performance.now();
    clearWork();
    wasm.FS.writeFile(work + '/' + picture.name, picture.bytes);
    const status = call('convert', args);
    const report = readText('/run/out');
    const errors = readText('/run/err');
    const files = workFiles()
      .filter((name) => name !== picture.name)
      .sort()
      .map((name) => ({ name, bytes: wasm.FS.readFile(work + '/' + name) }));
    return { status, report, errors, files, ms: performance.now() - start };
  }

  // Lines that --strict adds: colours that are not exactly screen colours.
  function isStrictLine(line) {
    return line.startsWith('Not a screen colour:') || /^\.\.\.and \d+ more colours that are not screen colours$/.test(line);
  }

  function showReport(text) {
    const report = $('report');
    report.replaceChildren();
    text.split('\n').forEach((line, i) => {
      if (i > 0) report.append('\n');
      if (isStrictLine(line)) {
        const mark = document.createElement('mark');
        mark.textContent = line;
        report.append(mark);
      } else if (line !== '') {
        report.append(line);
      }
    });
  }

  function showDownloads(files) {
    for (const url of links) URL.revokeObjectURL(url);
    links = [];
    const list = $('downloads');
    list.replaceChildren();
    for (const file of files) {
      const url = URL.createObjectURL(new Blob([file.bytes], { type: 'application/octet-stream' }));
      links.push(url);
      const link = document.createElement('a');
      link.href = url;
      link.download = file.name;
      link.textContent = 'Download ' + file.name;
      list.append(link);
    }
  }

  // The canvas holds the picture pixel for pixel; the browser shows it
  // `scale` times as wide (and as high, since its height follows).
  function setCanvas(canvas, width, height, rgba, scale) {
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width * scale + 'px';
    if (width > 0 && height > 0) {
      canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    }
  }

  // The previewer's picture: the 4-bit BMP it writes, 16 palette entries,
  // its lines bottom first, each a multiple of 4 bytes long.
  function decodePreview(bmp) {
    const view = new DataView(bmp.buffer, bmp.byteOffset, bmp.byteLength);
    const offset = view.getUint32(10, true);
    const width = view.getInt32(18, true);
    const height = view.getInt32(22, true);
    const lineBytes = Math.ceil((width * 4) / 32) * 4;
    const rgba = new Uint8ClampedArray(width * height * 4);
    for (let y = 0; y < height; y++) {
      const line = offset + (height - 1 - y) * lineBytes;
      for (let x = 0; x < width; x++) {
        const byte = bmp[line + (x >> 1)];
        const index = x % 2 === 0 ? byte >> 4 : byte & 15;
        const entry = 54 + index * 4;
        const to = (y * width + x) * 4;
        rgba[to] = bmp[entry + 2];
        rgba[to + 1] = bmp[entry + 1];
        rgba[to + 2] = bmp[entry];
        rgba[to + 3] = 255;
      }
    }
    return { width, height, rgba };
  }

  // The value of option `name` in the converter's arguments, or null.
  function valueOf(args, name) {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : null;
  }

  // How the previewer reads the sprite's stored frames: by -f, with
  // --shifts each frame's copies in a row. A sprite whose repeats were
  // dropped (--dedup) is a run of stored frames with no telling which frame
  // or copy each one is: it is shown as they stand, each one (W + 8) x H
  // with --shifts, W x H of the frame (or the whole picture) without.
  function previewFrames(args) {
    const frame = valueOf(args, '-f');
    const shifts = valueOf(args, '--shifts');
    if (!args.includes('--dedup')) {
      const preview = [];
      if (frame) preview.push('-f', frame);
      if (shifts) preview.push('--shifts', shifts);
      return preview;
    }
    if (!shifts) return frame ? ['-f', frame] : [];
    if (!frame && !drawn) return [];
    const [width, height] = frame ? frame.split('x').map(Number) : [drawn.width, drawn.height];
    return ['-f', width + 8 + 'x' + height];
  }

  // The previewer's arguments for the files the run wrote, or null where it
  // has nothing to show. The preview is made one screen pixel a pixel: the
  // browser enlarges it.
  function previewArguments(args, files) {
    const screen = files.find((file) => file.name.endsWith('.screen'));
    if (screen) {
      return ['--screen', '-o', '/run/preview.bmp', ...(screen.name.startsWith('-') ? ['--'] : []), screen.name];
    }
    const sprite = files.find((file) => file.name.endsWith('.spr'));
    const mode = $('mode').value;
    if (!sprite || (mode !== '0' && mode !== '1')) return null;
    const frames = previewFrames(args);
    const preview = ['-m', mode, ...frames];
    // The previewer takes --columns only for frames it cuts.
    const columns = $('columns').value.trim();
    if (frames.length && columns !== '' && columns !== '0') preview.push('--columns', columns);
    const mask = files.find((file) => file.name.endsWith('.msk'));
    if (args.includes('-t') && args.includes('--interleave')) preview.push('--interleave');
    else if (mask) preview.push('--mask', mask.name);
    preview.push('-o', '/run/preview.bmp');
    if (sprite.name.startsWith('-')) preview.push('--');
    preview.push(sprite.name);
    return preview;
  }

  function showPreview(args, files) {
    const canvas = $('preview');
    const caption = $('preview-caption');
    caption.textContent = 'What the screen shows';
    const preview = files.length ? previewArguments(args, files) : null;
    if (!preview) {
      setCanvas(canvas, 0, 0, null, 1);
      return;
    }
    if (call('preview', preview) !== 0) {
      caption.textContent = 'No preview: ' + readText('/run/err').trim();
      setCanvas(canvas, 0, 0, null, 1);
      return;
    }
    const picture = decodePreview(wasm.FS.readFile('/run/preview.bmp'));
    setCanvas(canvas, picture.width, picture.height, picture.rgba, scale());
  }

  // The enlargement asked for, or, with none, the largest up to 4 at which
  // the picture fits beside the options (a picture wider than that is shown
  // smaller, to fit).
  function scale() {
    const value = Number.parseInt($('scale').value, 10);
    if (Number.isFinite(value) && value >= 1 && value <= 64) return value;
    const width = drawn ? drawn.width : $('drawn').width;
    const room = $('drawn').closest('section').clientWidth;
    return width > 0 ? Math.max(1, Math.min(4, Math.floor(room / width))) : 1;
  }

  // The picture as the program's readers decode it; a picture they do not
  // give (a damaged file, a width that is no multiple of 8) as the browser
  // draws it, if it can.
  async function showDrawn() {
    const canvas = $('drawn');
    drawn = null;
    clearWork();
    wasm.FS.writeFile(work + '/' + picture.name, picture.bytes);
    if (call('picture', [picture.name]) === 0) {
      const bytes = wasm.FS.readFile('/run/picture');
      const view = new DataView(bytes.buffer, bytes.byteOffset, 8);
      drawn = { width: view.getUint32(0, true), height: view.getUint32(4, true), rgba: bytes.subarray(8) };
      setCanvas(canvas, drawn.width, drawn.height, drawn.rgba, scale());
      return;
    }
    try {
      const image = await createImageBitmap(new Blob([picture.bytes]));
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.style.width = image.width * scale() + 'px';
      canvas.getContext('2d').drawImage(image, 0, 0);
    } catch (e) {
      setCanvas(canvas, 0, 0, null, 1);
    }
  }

  let lastRun = null;
  let runs = 0;

  function convert() {
    updateControls();
    if (!wasm || !picture) return;
    try {
      convertWith(converterArguments());
    } catch (error) {
      // The WebAssembly stopped (out of memory, most likely): say so, and
      // start a fresh one for the next picture.
      $('status').className = 'failed';
      $('status').textContent = 'The conversion stopped: ' + error;
      showDownloads([]);
      wasm = null;
      ready = start();
    }
  }

  // The control a command-line error is about, by what its message names.
  const errorControls = [
    [/frame size/, 'frame-width'],
    [/see-through colour/, 'see-through'],
    [/shifted copies/, 'shifts'],
    [/'--screen'/, 'screen'],
    [/'--zx0/, 'packing'],
  ];

  // What failed, said in the page's words: a command-line error names the
  // control that is wrong, not the program's --help.
  function failureText(run) {
    const lines = (run.errors + run.report).trim().split('\n');
    const last = lines[lines.length - 1];
    if (run.status !== 2) return 'No sprite written (exit status ' + run.status + '): ' + last;
    const message = last.replace(/^quadrelle: /, '').replace(/; try 'quadrelle --help'$/, '');
    const found = errorControls.find(([pattern]) => pattern.test(message));
    let id = found ? found[1] : null;
    if (id === 'see-through') id = $('see-through').value === 'color' ? 'see-through-color' : 'see-through-index';
    if (!id) return 'Nothing converted: ' + message + '.';
    $(id).setAttribute('aria-invalid', 'true');
    return 'Nothing converted: check ' + $(id).labels[0].textContent + ': ' + message + '.';
  }

  function convertWith(args) {
    for (const control of document.querySelectorAll('[aria-invalid]')) control.removeAttribute('aria-invalid');
    const run = runConverter(args);
    lastRun = { serial: ++runs, args, status: run.status, files: run.files.map((file) => file.name), ms: run.ms };
    $('command').textContent = 'quadrelle ' + args.map(quoted).join(' ');
    showReport(run.report);
    const status = $('status');
    if (run.status === 0) {
      status.className = '';
      status.textContent = 'Converted: ' + run.files.map((file) => file.name).join(', ') + '.';
      showDownloads(run.files);
    } else {
      status.className = 'failed';
      status.textContent = failureText(run);
      showDownloads([]);
    }
    // The previewer reads the files as they are unpacked: a packed run is
    // previewed from the same run without packing.
    const packed = (arg) => arg === '--zx0' || arg === '--zx0-frames';
    if (run.status === 0 && args.some(packed)) {
      const plainArgs = args.filter((arg) => !packed(arg));
      const plain = runConverter(plainArgs);
      showPreview(plainArgs, plain.status === 0 ? plain.files : []);
    } else {
      showPreview(args, run.status === 0 ? run.files : []);
    }
    $('drawn').style.width = $('drawn').width * scale() + 'px';
    $('drawn').style.height = '';
  }

  async function open(file) {
    await ready;
    picture = { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    await showDrawn();
    convert();
  }

  // Clicking a pixel of the picture makes its colour the see-through one.
  $('drawn').addEventListener('click', (event) => {
    const canvas = event.currentTarget;
    if (!canvas.width) return;
    const rect = canvas.getBoundingClientRect();
    const x = Math.min(canvas.width - 1, Math.floor(((event.clientX - rect.left) / rect.width) * canvas.width));
    const y = Math.min(canvas.height - 1, Math.floor(((event.clientY - rect.top) / rect.height) * canvas.height));
    const pixel = drawn
      ? drawn.rgba.subarray((y * drawn.width + x) * 4, (y * drawn.width + x) * 4 + 3)
      : canvas.getContext('2d').getImageData(x, y, 1, 1).data;
    const hex = (n) => n.toString(16).toUpperCase().padStart(2, '0');
    $('see-through-color').value = '#' + hex(pixel[0]) + hex(pixel[1]) + hex(pixel[2]);
    $('see-through').value = 'color';
    convert();
  });

  // The file is read when it is chosen, and the chooser emptied, so that
  // choosing the same file again (saved anew from the editor) reads it
  // again: a browser tells no change when the path chosen is the same.
  $('picture').addEventListener('change', (event) => {
    if (event.target.files.length) {
      const file = event.target.files[0];
      open(file).finally(() => {
        event.target.value = '';
      });
    }
  });
  $('options').addEventListener('submit', (event) => {
    event.preventDefault();
    convert();
  });
  $('options').addEventListener('change', (event) => {
    if (event.target.id !== 'picture') convert();
  });

  const drop = $('drop');
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => event.preventDefault());
  drop.addEventListener('dragover', () => drop.classList.add('over'));
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    drop.classList.remove('over');
    if (event.dataTransfer.files.length) open(event.dataTransfer.files[0]);
  });

  updateControls();

  // For the browser test: the last run; the conversion of the picture open
  // timed `times` times over; and a whole press of Convert (the conversion,
  // the report, the preview and the picture drawn), as a user waits for it.
  window.quadrellePage = {
    ready: () => ready,
    lastRun: () => lastRun,
    timeConversion: (times) => {
      const args = converterArguments();
      const ms = [];
      for (let i = 0; i < times; i++) ms.push(runConverter(args).ms);
      return ms;
    },
    timePress: (times) => {
      const ms = [];
      for (let i = 0; i < times; i++) {
        const start = performance.now();
        convert();
        ms.push(performance.now() - start);
      }
      return ms;
    },
  };
})();
