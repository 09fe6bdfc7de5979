// The large picture of the item header, and the picker a click on it opens.
import { useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Film, LayoutGrid, Package, Skull, User, Users } from "lucide-react";
import { AssetPicker, CharacterSprite, IconPicker, IconPreview } from "../../foundation/assets";
import type { PlainRecord, EngineType } from "../../foundation/model";
import { headerPicture, pictureFile, pictureKey, type HeaderPicture as Picture } from "../model/headerPicture";
import { useProjectImage } from "./useProjectImage";
import type { DatabaseTab } from "../model/databaseTabs";

export interface HeaderPictureProps {
  type: DatabaseTab;
  item: PlainRecord;
  engineType: EngineType;
  projectPath: string;
  iconSetBase64: string;
  binaryKeys: ReadonlySet<string>;
  onPatch: (fields: PlainRecord) => void;
}

const BOX =
  "flex size-16 shrink-0 items-center justify-center overflow-hidden rounded-xl border border-slate-200 bg-slate-50 dark:border-white/10 dark:bg-white/5";

function fallbackSymbol(picture: Picture): ReactNode {
  const size = "size-7 text-slate-400";
  if (picture.kind === "character") return <User className={size} aria-hidden="true" />;
  if (picture.kind === "battler") return <Skull className={size} aria-hidden="true" />;
  if (picture.kind === "animation") return <Film className={size} aria-hidden="true" />;
  if (picture.kind === "symbol" && picture.symbol === "troop") return <Users className={size} aria-hidden="true" />;
  if (picture.kind === "symbol" && picture.symbol === "tileset")
    return <LayoutGrid className={size} aria-hidden="true" />;
  return <Package className={size} aria-hidden="true" />;
}

function Sheet({ base64, hue, fallback }: { base64: string; hue: number; fallback: ReactNode }) {
  const [failed, setFailed] = useState("");
  if (!base64 || failed === base64) return <>{fallback}</>;
  return (
    <img
      src={`data:image/png;base64,${base64}`}
      alt=""
      data-testid="header-image"
      onError={() => setFailed(base64)}
      className="max-h-full max-w-full object-contain"
      style={{ imageRendering: "pixelated", filter: hue ? `hue-rotate(${hue}deg)` : undefined }}
    />
  );
}

export function HeaderPicture({
  type,
  item,
  engineType,
  projectPath,
  iconSetBase64,
  binaryKeys,
  onPatch,
}: HeaderPictureProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const picture = headerPicture(type, item, engineType);
  const key = pictureKey(picture);
  const locked = key !== null && binaryKeys.has(key);
  const image = useProjectImage(projectPath, locked ? null : pictureFile(picture));
  const symbol = fallbackSymbol(picture);

  let content: ReactNode = symbol;
  if (!locked && picture.kind === "iconFile") {
    content = picture.name ? <IconPreview iconName={picture.name} projectPath={projectPath} size="lg" /> : symbol;
  } else if (!locked && picture.kind === "icon") {
    content = <IconPreview iconIndex={picture.index} iconSetBase64={iconSetBase64} size="lg" />;
  } else if (!locked && picture.kind === "character") {
    content = (
      <CharacterSprite
        projectPath={projectPath}
        characterName={picture.name}
        characterIndex={picture.index}
        direction={2}
        pattern={1}
        size={44}
        characterHue={picture.hue}
        engineType={engineType}
      />
    );
  } else if (!locked && (picture.kind === "battler" || picture.kind === "animation")) {
    content = <Sheet base64={image} hue={picture.hue} fallback={symbol} />;
  }

  if (picture.kind === "symbol" || locked) {
    return (
      <div className={BOX} data-testid="header-picture">
        {content}
      </div>
    );
  }

  const isIcon = picture.kind === "icon" || picture.kind === "iconFile";
  return (
    <>
      <button
        type="button"
        className={`group relative ${BOX} cursor-pointer hover:border-amber-500`}
        title={t(isIcon ? "database.clickToChangeIcon" : "database.clickToChangeGraphic")}
        onClick={() => setOpen(true)}
        data-testid="header-picture"
      >
        {content}
        <span className="pointer-events-none absolute inset-x-0 bottom-0 hidden bg-black/60 py-0.5 text-center text-[8px] text-white group-hover:block">
          {t("assetPicker.browse")}
        </span>
      </button>
      {open && (
        <PicturePicker
          picture={picture}
          {...{ engineType, projectPath, iconSetBase64, onPatch }}
          onClose={() => setOpen(false)}
        />
      )}
    </>
  );
}

interface PicturePickerProps {
  picture: Picture;
  engineType: EngineType;
  projectPath: string;
  iconSetBase64: string;
  onPatch: (fields: PlainRecord) => void;
  onClose: () => void;
}

function PicturePicker({ picture, engineType, projectPath, iconSetBase64, onPatch, onClose }: PicturePickerProps) {
  const { t } = useTranslation();
  const common = { isOpen: true, onClose, projectPath, engineType };
  switch (picture.kind) {
    case "icon":
      return (
        <IconPicker
          isOpen
          onClose={onClose}
          iconIndex={picture.index}
          iconSetBase64={iconSetBase64}
          title={t("database.selectIcon")}
          onSelect={(index) => onPatch({ icon_index: index })}
        />
      );
    case "iconFile":
      return (
        <AssetPicker
          {...common}
          assetType="icon"
          title={t("database.selectIcon")}
          value={picture.name}
          onSelect={(name) => onPatch({ icon_name: name })}
        />
      );
    case "character":
      return (
        <AssetPicker
          {...common}
          assetType="character"
          title={t("database.characterName")}
          value={picture.name}
          characterIndex={picture.index}
          onSelect={(name, extra) =>
            onPatch(
              "characterIndex" in extra
                ? { character_name: name, character_index: extra.characterIndex }
                : { character_name: name },
            )
          }
        />
      );
    case "battler":
      return (
        <AssetPicker
          {...common}
          assetType="battler"
          title={t("database.battlerName")}
          value={picture.name}
          onSelect={(name) => onPatch({ battler_name: name })}
        />
      );
    case "animation":
      return (
        <AssetPicker
          {...common}
          assetType="animation"
          value={picture.name}
          title={t(picture.nameKey === "animation_name" ? "database.animationGraphic" : "database.graphic1")}
          onSelect={(name) => onPatch({ [picture.nameKey]: name })}
        />
      );
    case "symbol":
      return null;
  }
}
