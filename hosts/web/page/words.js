// The page's own words, in Russian and in English, and the language the page speaks: Russian
// when the browser prefers Russian (or `?lang=ru`), else English.
import { params } from './dom.js';

// "байт" after a count, as Russian says it: 2, 3 and 4 (but 12, 13, 14) take "байта".
const bytesRu = (n) => ([2, 3, 4].includes(n % 10) && ![12, 13, 14].includes(n % 100) ? 'байта' : 'байт');

const words = {
  en: {
    loading: 'Loading…',
    startAgain: 'Start again',
    mute: 'Mute',
    touchKeys: 'Touch keys',
    savePicture: 'Save picture',
    record: 'Record animation (GIF)',
    recordVideo: 'Record video with sound',
    fast: 'Fast »',
    copyLink: 'Copy link',
    fullScreen: 'Full screen',
    fonts: 'Fonts',
    fontsTitle: 'Where the stroked fonts come from',
    licence: 'Licence',
    licenceTitle: 'The MIT licence',
    space: 'Space',
    pauseKey: 'Pause',
    backspace: 'Backspace',
    typeHere: 'Type a word here',
    typeWord: 'Type a word',
    screen: 'Program screen',
    screenRole: 'program screen',
    clickToStart: 'Click here to give the program the keyboard',
    keysHint: 'Keys go to the program. Ctrl+↓ moves to the buttons; Tab and Shift+Tab ' +
      'move among them and back.',
    ended: (code) => `The program ended (exit code ${code}).`,
    stopped: (what) => `The program stopped: ${what}. Start again, or reload the page.`,
    fileFailed: (name, why) => `The file ${name} could not be loaded (${why}). It belongs ` +
      'in the same folder as this page: copy the whole folder to the web server again, ' +
      'then start again.',
    notStarted: (seconds) => `The program did not start within ${seconds} seconds. ` +
      'Start again, or reload the page.',
    fromDisk: 'This page was opened from a disk (file://), where the browser does not let ' +
      'it load the program beside it. Open glimmerletterkite.html instead, the one-file ' +
      'version, which runs from a disk; or serve this folder with a web server (for ' +
      'instance "python3 -m http.server" in the folder, then open http://127.0.0.1:8000/).',
    noAnswer: 'the server did not answer',
    noAnswerWithin: (seconds) => `no answer within ${seconds}\u00a0s`,
    notFound: 'not found or refused',
    httpStatus: (code, text) => `HTTP ${code} ${text}`.trim(),
    wrongSize: (got, want) => `it has ${got}\u00a0bytes, where the build made ${want}\u00a0bytes`,
    damaged: 'its contents are not those the build made',
    noSupport: 'This browser cannot unpack the one-file version. Open it in a current ' +
      'Chromium, Chrome, Edge or Firefox.',
    graphics: (item) => (item ? `Graphics screen: ${item}. ` : 'Graphics screen. ') +
      'Any key returns to the menu.',
    saved: (name) => `Saved ${name} in the browser's downloads.`,
    recording: 'Recording the animation… (press Record again to stop)',
    recordingVideo: 'Recording video with sound… (press Record again to stop)',
    noVideo: 'This browser cannot record video: it has no MediaRecorder for the picture. ' +
      'Record animation (GIF) works here.',
    videoFailed: (why) => `The video could not be recorded (${why}). Record animation (GIF) still works.`,
    videoEmpty: 'the browser handed over nothing',
    linkCopied: 'Link copied: it types the keys typed so far.',
    linkShown: (link) => `The link: ${link}`,
    badKeys: (why) => `The link's keys were not typed: ${why}.`,
  },
  ru: {
    loading: 'Загрузка…',
    startAgain: 'Начать снова',
    mute: 'Без звука',
    touchKeys: 'Экранные клавиши',
    savePicture: 'Сохранить снимок экрана',
    record: 'Запись анимации (GIF)',
    recordVideo: 'Запись видео со звуком',
    fast: 'Быстро »',
    copyLink: 'Копировать ссылку',
    fullScreen: 'Во весь экран',
    fonts: 'Шрифты',
    fontsTitle: 'Откуда взяты векторные шрифты',
    licence: 'Лицензия',
    licenceTitle: 'Лицензия MIT',
    space: 'Пробел',
    pauseKey: 'Пауза',
    backspace: 'Backspace',
    typeHere: 'Введите слово здесь',
    typeWord: 'Введите слово',
    screen: 'Экран программы',
    screenRole: 'экран программы',
    clickToStart: 'Щёлкните здесь, чтобы программа принимала нажатия клавиш',
    keysHint: 'Нажатия клавиш получает программа. Ctrl+↓\u00a0— переход к кнопкам; Tab и ' +
      'Shift+Tab\u00a0— переход между ними и обратно.',
    ended: (code) => `Программа завершилась (код выхода ${code}).`,
    stopped: (what) => `Программа остановилась: ${what}. Начните снова или перезагрузите страницу.`,
    fileFailed: (name, why) => `Не удалось загрузить файл ${name} (${why}). Он должен ` +
      'лежать в той же папке, что и эта страница: скопируйте всю папку на веб-сервер ' +
      'ещё раз и начните снова.',
    notStarted: (seconds) => `Программа не запустилась за ${seconds}\u00a0с. ` +
      'Начните снова или перезагрузите страницу.',
    fromDisk: 'Эта страница открыта с диска (file://), а оттуда браузер не даёт ей ' +
      'загрузить программу, лежащую рядом. Откройте вместо неё glimmerletterkite.html — ' +
      'версию в одном файле, которая работает с диска; или откройте эту папку через ' +
      'веб-сервер (например, командой «python3 -m http.server» в этой папке, а затем ' +
      'адресом http://127.0.0.1:8000/).',
    noAnswer: 'сервер не ответил',
    noAnswerWithin: (seconds) => `нет ответа за ${seconds}\u00a0с`,
    notFound: 'не найден или не выдан',
    httpStatus: (code) => `сервер ответил кодом HTTP\u00a0${code}`,
    wrongSize: (got, want) => `в нём ${got}\u00a0${bytesRu(got)}, а в сборке было ${want}\u00a0${bytesRu(want)}`,
    damaged: 'его содержимое не то, что было в сборке',
    noSupport: 'Этот браузер не может распаковать версию в одном файле. Откройте её в ' +
      'современном Chromium, Chrome, Edge или Firefox.',
    graphics: (item) => (item ? `Графический экран: ${item}. ` : 'Графический экран. ') +
      'Любая клавиша — возврат в меню.',
    saved: (name) => `Файл ${name} сохранён в загрузках браузера.`,
    recording: 'Идёт запись анимации… (ещё раз «Запись» — остановить)',
    recordingVideo: 'Идёт запись видео со звуком… (ещё раз «Запись» — остановить)',
    noVideo: 'Этот браузер не умеет записывать видео: в нём нет MediaRecorder для картинки. ' +
      '«Запись анимации (GIF)» здесь работает.',
    videoFailed: (why) => `Видео записать не удалось (${why}). «Запись анимации (GIF)» по-прежнему работает.`,
    videoEmpty: 'браузер ничего не отдал',
    linkCopied: 'Ссылка скопирована: по ней программа снова наберёт уже нажатые клавиши.',
    linkShown: (link) => `Ссылка: ${link}`,
    badKeys: (why) => `Клавиши из ссылки не набраны: ${why}.`,
  },
};
const asked = params.get('lang');
export const language = asked === 'ru' || asked === 'en' ? asked :
  ((navigator.languages && navigator.languages[0]) || navigator.language || 'en')
    .toLowerCase().startsWith('ru') ? 'ru' : 'en';
export const say = words[language];

// The page's elements in its language: their text, label, role description, placeholder and
// title, named by their data-say attributes.
export function showWords() {
  document.documentElement.lang = language;
  for (const element of document.querySelectorAll('[data-say]')) {
    element.textContent = say[element.dataset.say];
  }
  for (const element of document.querySelectorAll('[data-say-label]')) {
    element.setAttribute('aria-label', say[element.dataset.sayLabel]);
  }
  for (const element of document.querySelectorAll('[data-say-role]')) {
    element.setAttribute('aria-roledescription', say[element.dataset.sayRole]);
  }
  for (const element of document.querySelectorAll('[data-say-placeholder]')) {
    element.placeholder = say[element.dataset.sayPlaceholder];
  }
  for (const element of document.querySelectorAll('[data-say-title]')) {
    element.title = say[element.dataset.sayTitle];
  }
}
